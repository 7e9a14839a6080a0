#include "base/process.h"

#include <winternl.h>

#include <type_traits>

DWORD ParentProcessId() {
    using QueryFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    static_assert(std::is_same_v<QueryFn, decltype(&::NtQueryInformationProcess)>);
    static_assert(sizeof(PROCESS_BASIC_INFORMATION) == 6 * sizeof(void*), "the record the query fills");
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto query = ntdll ? reinterpret_cast<QueryFn>(GetProcAddress(ntdll, "NtQueryInformationProcess")) : nullptr;
    if (!query) return static_cast<DWORD>(-1);
    PROCESS_BASIC_INFORMATION info = {};
    if (query(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof(info), nullptr) != 0)
        return static_cast<DWORD>(-1);
    return static_cast<DWORD>(info.InheritedFromUniqueProcessId);
}
