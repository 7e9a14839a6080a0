#pragma once
#include <windows.h>

// The process's answer to a fault nobody handled: no fault box, no waiting for a debugger. Installed
// first thing in the process: the error mode that keeps the system's boxes away, and an
// unhandled-exception filter that logs one line (exception code, faulting module and offset), runs
// `lastWords` (may be null) and ends the process with the exception code as its exit code.
using CrashHook = void (*)();
void InstallCrashGuard(CrashHook lastWords);

// The log line and the last words get this long: the faulting thread may hold a lock they need.
constexpr DWORD kCrashLastWordsMs = 5000;
