#pragma once
#include <windows.h>

// The process's answer to a fault nobody handled: no fault box, no waiting for a debugger. Installed
// first thing in the process: the error mode that keeps the system's boxes away, and an
// unhandled-exception filter that logs one line (exception code, faulting module and offset), runs
// `lastWords` (may be null) and ends the process with the exception code as its exit code. A fault in
// the program's own code gets the same answer at once, before any handler is searched: the program
// handles none, and the system drops a fault raised inside its callbacks (window procedures reached by
// sent messages, hooks) instead of passing it to the filter.
using CrashHook = void (*)();
void InstallCrashGuard(CrashHook lastWords);

// The log line and the last words get this long: the faulting thread may hold a lock they need.
constexpr DWORD kCrashLastWordsMs = 5000;
