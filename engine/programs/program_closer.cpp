#include "engine/programs/program_closer.h"

#include <psapi.h>
#include <wchar.h>

#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/scoped.h"
#include "base/text.h"
#include "config/setup_config.h"
#include "config/root_dir_list.h"
#include "engine/programs/kill_target.h"
#include "engine/removal/removal_guard.h"

namespace {

constexpr wchar_t kQuitMessageName[] = L"Orbwallpaper_quit";
constexpr wchar_t kSlowClosingClass[] = L"OrbWallPaperCtrlCls";
constexpr DWORD kSlowClosingWaitMs = 2000;
constexpr int kDefaultCloseTimeoutMs = 2000;
constexpr const wchar_t* kProductPrograms[] = {L"\\vorizar.exe", L"\\Orbwpsrv.exe", L"\\Orbwpapp.exe", L"\\qalmex.exe"};
constexpr wchar_t kSparedProgram[] = L"ZuvAzi\\ZuvAzi.exe";
constexpr size_t kMinKillDirectoryLength = 4;
constexpr size_t kMaxPath = MAX_PATH;
constexpr DWORD kFirstProcessIdCount = 512;
constexpr DWORD kImagePathChars = 1024;

// The executable of an open process as the system reports it; empty (and logged) when it cannot be read.
std::wstring ModuleImage(HANDLE process, DWORD pid) {
    wchar_t path[kImagePathChars] = {};
    DWORD length = GetModuleFileNameExW(process, nullptr, path, kImagePathChars);
    if (length == 0 || length >= kImagePathChars) {
        Log(L"[kill] GetModuleFileNameEx Failed: pid = %d, error = %d", static_cast<int>(pid),
            static_cast<int>(GetLastError()));
        return std::wstring();
    }
    return std::wstring(path, length);
}

// Opens `pid` for reading its image, canonical (Paths::CanonicalPath); empty when it cannot be read. While
// `process` stays open the identifier cannot be given to another process, so what is decided on this image
// holds for a later open by the same identifier.
std::wstring CanonicalImage(DWORD pid, ScopedHandle* process) {
    process->Reset(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process->IsValid()) {
        Log(L"[kill] OpenProcess Failed: pid = %d, error = %d", static_cast<int>(pid),
            static_cast<int>(GetLastError()));
        return std::wstring();
    }
    const std::wstring image = ModuleImage(process->Get(), pid);
    return image.empty() ? image : Paths::CanonicalPath(image);
}

// How long a killed process may take to end. Termination only starts when TerminateProcess returns: until
// the process has ended, its image and the files it holds open cannot be deleted (on a busy machine the
// removal steps would otherwise reach them first and leave them for the restart).
constexpr DWORD kTerminationWaitMs = 5000;

// Ends the process with code 0 and waits (bounded) until it has ended; a process that cannot be opened is
// left alone.
void Terminate(DWORD pid) {
    ScopedHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (process.IsValid() && TerminateProcess(process.Get(), 0)) WaitForSingleObject(process.Get(), kTerminationWaitMs);
}

// The first window of `windowClass` whose program is the product's.
HWND FindProductWindow(const wchar_t* windowClass, const CProductPrograms& programs) {
    for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window;
         window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        ScopedHandle process;
        const std::wstring image = CanonicalImage(pid, &process);
        if (!image.empty() && programs.IsProductImage(image)) return window;
        Log(L"Leave window %s of a program not the product's: %s", windowClass, image.c_str());
    }
    return nullptr;
}

// Terminates every process whose image is `path`; with `programs`, only when the image is the product's.
void KillByPath(const std::wstring& path, const CProductPrograms* programs) {
    EnableDebugPrivilege();
    std::vector<DWORD> ids;
    if (!EnumerateProcessIds(&ids, kFirstProcessIdCount)) return;
    const std::wstring wanted = Paths::CanonicalPath(path);
    for (DWORD pid : ids) {
        ScopedHandle process;
        const std::wstring image = CanonicalImage(pid, &process);
        if (image.empty() || !SamePath(image, wanted)) continue;
        if (programs && !programs->IsProductImage(image)) {
            Log(L"Leave process, not the product's: %s", image.c_str());
            continue;
        }
        Terminate(pid);
        Log(L"Kill process: %s", path.c_str());
    }
}

}  // namespace

bool EnumerateProcessIds(std::vector<DWORD>* ids, size_t firstCount) {
    // A full buffer may have cut the list: grow it until the answer no longer fills it.
    for (size_t count = firstCount > 0 ? firstCount : 1;; count *= 2) {
        ids->assign(count, 0);
        const DWORD capacity = static_cast<DWORD>(count * sizeof(DWORD));
        DWORD bytes = 0;
        if (!EnumProcesses(ids->data(), capacity, &bytes)) return false;
        if (bytes < capacity) {
            ids->resize(bytes / sizeof(DWORD));
            return true;
        }
    }
}

void CloseAllPrograms(CSetupConfig* config, const CInstallDirectory& installDir) {
    IUninstallRootDirList* rootList = config ? config->GetRootDirList() : nullptr;
    UINT quitMessage = RegisterWindowMessageW(kQuitMessageName);
    if (quitMessage) SendNotifyMessageW(HWND_BROADCAST, quitMessage, 0, 0);
    SendCloseMessages(config, CProductPrograms(installDir.Path(), rootList));
    KillProcessesInInstallPath(installDir, rootList);
}

void SendCloseMessages(CSetupConfig* config, const CProductPrograms& programs) {
    if (!config) return;
    for (size_t i = 0; i < config->GetCloseProgramCount(); ++i) {
        CloseProgramItem item = {};
        if (!config->GetCloseProgram(i, &item)) continue;
        HWND window = FindProductWindow(item.windowClass, programs);
        if (!window) continue;
        // A negative time-out would read as weeks on a hung window: such an entry gets the default instead.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, item.message, static_cast<WPARAM>(static_cast<UINT>(item.wParam)),
                            static_cast<LPARAM>(static_cast<UINT>(item.lParam)), SMTO_NORMAL,
                            static_cast<UINT>(item.timeout >= 0 ? item.timeout : kDefaultCloseTimeoutMs), &result);
        if (_wcsicmp(item.windowClass, kSlowClosingClass) == 0) Sleep(kSlowClosingWaitMs);
        Log(L"Send msg to %s wnd", item.windowClass);
    }
}

void KillProcessesInInstallPath(const CInstallDirectory& directory, const IUninstallRootDirList* rootList) {
    const std::wstring& installDir = directory.Path();
    Log(L"enter KillProcessesInInstallPath szTargetDir=%s", installDir.c_str());
    KillMultiProcesses(installDir.c_str(), nullptr, rootList);
    const CProductPrograms programs(installDir, rootList);
    for (const wchar_t* program : kProductPrograms) KillByPath(installDir + program, &programs);
    Log(L"end KillProcessesInInstallPath");
}

int KillMultiProcesses(const wchar_t* directory, int* killedCount, const IUninstallRootDirList* rootList) {
    Log(L"enter KillMultiProcesses");
    if (!directory) return 0;
    const std::wstring dir = directory;
    if (dir.size() < kMinKillDirectoryLength || dir.size() > kMaxPath) return 0;
    if (IsProtectedDirectory(dir)) {
        Log(L"protected directory, no process killed: %s", directory);
        return 0;
    }
    if (killedCount) *killedCount = 0;

    EnableDebugPrivilege();
    std::vector<DWORD> ids;
    if (!EnumerateProcessIds(&ids, kFirstProcessIdCount)) {
        Log(L"EnumProcesses fail dwError = %lu", GetLastError());
        return 0;
    }
    const CProductPrograms programs(dir, rootList);
    const std::wstring spared = Paths::Join(programs.Directory(), kSparedProgram);
    const DWORD self = GetCurrentProcessId();
    const DWORD parent = ParentProcessId();

    int killed = 0;
    for (DWORD pid : ids) {
        if (pid == self || pid == parent) continue;
        ScopedHandle process;
        const std::wstring image = CanonicalImage(pid, &process);
        if (image.empty() || !programs.IsInside(image)) continue;
        const std::wstring shown = PathUpperCase(image);
        if (SamePath(image, spared)) {
            Log(L"Ignore process : %s", shown.c_str());
            continue;
        }
        if (!programs.IsProductImage(image)) {
            Log(L"Leave process, not the product's: %s", image.c_str());
            continue;
        }
        Terminate(pid);
        Log(L"Kill process: %s", shown.c_str());
        ++killed;
    }
    if (killedCount) *killedCount = killed;
    Log(L"end KillMultiProcesses");
    return 0;
}

int KillProcessByPath(const wchar_t* path) {
    if (!path || wcslen(path) > kMaxPath) return 0;
    KillByPath(path, nullptr);
    return 0;
}

int GetProcessImagePath(DWORD pid, wchar_t* buffer, size_t size) {
    if (!buffer || size < 100) return 0;
    ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process.IsValid()) {
        Log(L"[kill] OpenProcess Failed: pid = %d, error = %d", static_cast<int>(pid),
            static_cast<int>(GetLastError()));
        return 0;
    }
    const std::wstring image = ModuleImage(process.Get(), pid);
    if (image.empty()) return 0;
    const std::wstring result = Paths::CanonicalPath(image);
    wcsncpy(buffer, result.c_str(), size);
    buffer[size - 1] = L'\0';
    return static_cast<int>(image.size());
}

BOOL EnableDebugPrivilege() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken)) return FALSE;
    ScopedHandle token(rawToken);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid)) return FALSE;
    return AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
}
