#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The primitives through which the engine asks the product's components to undo themselves: run a
// program (and wait), call one export of a library, run a program after killing its running copies,
// and call a run-list library's answering "Uninst". Failures only reach the log.

// Starts `path` (quoted) with `parameters` through the shell. When `checkSign` is set the file must pass
// the signature check first. With `wait`, waits up to `timeoutMs`; `exitCode` (optional) then receives
// the exit code, STILL_ACTIVE for a program that is still running. TRUE when the program was started.
BOOL RunProgram(const wchar_t* path, const wchar_t* parameters, int showCommand, bool checkSign, bool wait,
                DWORD* exitCode, DWORD timeoutMs);
// How long a library export may run before the engine goes on without it: the bound of a helper program.
constexpr DWORD kHelperExportWaitMs = 50000;

// Runs `body` (a call into the library at `path`) on a thread of its own and waits up to `waitMs`; true
// when it returned in time. Past the bound it logs and returns false: the thread is abandoned, not
// terminated, and the library (`ownedLibrary`, taken over; may be null) stays loaded while it runs.
bool CallExportWithBound(const wchar_t* path, std::function<void()> body, HMODULE ownedLibrary, DWORD waitMs);

// Loads the library and calls `exportName` (one wide-text argument, standard call), bounded as above.
void CallDllExport(const wchar_t* path, const char* exportName, const wchar_t* argument, bool checkSign);
// Kills running copies of `path`, then runs it with logging around the call.
void RunProgramAfterKill(const wchar_t* path, const wchar_t* parameters, bool checkSign, bool wait, DWORD timeoutMs);
// Calls `exportName(argument, buffer, size)` of a run-list library; a positive answer asks for a second
// call with a buffer of that many characters plus one. The text the library wrote (empty when nothing
// was called, or the calls did not end within kHelperExportWaitMs).
std::wstring CallDllInterfaceEx(const wchar_t* path, const char* exportName, const wchar_t* argument, bool checkSign);

// How long the engine waits for a call-program "exe" item: 0 and anything above 50000 ms become 50000 ms.
DWORD CallProgramWaitMs(int waitTime);

// Product name and channel identifier given to run-list programs: those of the known product whose marker
// file lies beside the running executable; both empty when none does.
struct KnownProduct {
    std::wstring name;
    std::wstring channel;
};
KnownProduct DetectKnownProduct();
