#include "app/crash_guard.h"

#include <wchar.h>

#include "base/log.h"

namespace {

CrashHook g_lastWords = nullptr;
volatile LONG g_crashing = 0;
// Where the program's own code lies: the image of the executable.
ULONG_PTR g_ownCodeBegin = 0, g_ownCodeEnd = 0;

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

// Logs the fault, says the last words and ends the process with the exception code; never returns.
void EndInCrash(const EXCEPTION_POINTERS* info) {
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
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
    EndInCrash(info);
    return EXCEPTION_EXECUTE_HANDLER;
}

bool IsFault(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_STACK_OVERFLOW:
            return true;
        default:
            return false;
    }
}

// The program handles no exception, so a fault in its own code is final where it happens. Left to the
// search, one inside a callback from the system (a window procedure reached by a sent message, a hook)
// would be dropped at the callback's edge, where no unhandled-exception filter runs, and the run would
// go on from a half-done step. Faults in code the program did not make go their usual way.
LONG WINAPI OnFirstChanceException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    if (!record || !IsFault(record->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
    const ULONG_PTR address = reinterpret_cast<ULONG_PTR>(record->ExceptionAddress);
    if (address < g_ownCodeBegin || address >= g_ownCodeEnd) return EXCEPTION_CONTINUE_SEARCH;
    EndInCrash(info);
    return EXCEPTION_CONTINUE_SEARCH;
}

void FindOwnCode() {
    const BYTE* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    g_ownCodeBegin = reinterpret_cast<ULONG_PTR>(base);
    g_ownCodeEnd = g_ownCodeBegin + nt->OptionalHeader.SizeOfImage;
}

}  // namespace

void InstallCrashGuard(CrashHook lastWords) {
    g_lastWords = lastWords;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
    FindOwnCode();
    AddVectoredExceptionHandler(1, OnFirstChanceException);
}
