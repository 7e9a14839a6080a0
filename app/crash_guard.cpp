#include "app/crash_guard.h"

#include <wchar.h>

#include "base/log.h"

namespace {

CrashHook g_lastWords = nullptr;
volatile LONG g_crashing = 0;

struct CrashFacts {
    DWORD code;
    void* address;
};

DWORD WINAPI SayLastWords(void* param) {
    const CrashFacts* facts = static_cast<const CrashFacts*>(param);
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = L"";
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(facts->address), &module))
        GetModuleFileNameW(module, path, MAX_PATH);
    const wchar_t* slash = wcsrchr(path, L'\\');
    const wchar_t* name = path[0] ? (slash ? slash + 1 : path) : L"(no module)";
    const unsigned long long offset = reinterpret_cast<ULONG_PTR>(facts->address) - reinterpret_cast<ULONG_PTR>(module);
    Log(L"unhandled exception 0x%08lX at %s+0x%I64X, exit", facts->code, name, offset);
    if (g_lastWords) g_lastWords();
    return 0;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    CrashFacts facts = {record ? record->ExceptionCode : 0, record ? record->ExceptionAddress : nullptr};
    const UINT exitCode = facts.code ? facts.code : 1;
    // A second fault (in the last words, or on another thread meanwhile) ends the process at once.
    if (InterlockedExchange(&g_crashing, 1) == 0) {
        // On a thread of its own, so a lock held by the faulting thread cannot keep the process alive.
        HANDLE thread = CreateThread(nullptr, 0, SayLastWords, &facts, 0, nullptr);
        if (thread) {
            WaitForSingleObject(thread, kCrashLastWordsMs);
            CloseHandle(thread);
        }
    }
    TerminateProcess(GetCurrentProcess(), exitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallCrashGuard(CrashHook lastWords) {
    g_lastWords = lastWords;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
}
