#include "engine/kill_target.h"

#include <windows.h>
#include <shlobj.h>
#include <userenv.h>

#include <vector>

#include "base/scoped.h"
#include "engine/removal_guard.h"

namespace {

constexpr DWORD kPathChars = MAX_PATH * 2;

std::wstring Upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// Full, long-name, upper-case form without trailing separators and without the "\\?\" prefix of a drive
// path; empty when the path is not valid.
std::wstring Canonical(const std::wstring& path) {
    std::wstring text = path;
    if (text.compare(0, 4, L"\\\\?\\") == 0 && text.size() >= 6 && text[5] == L':') text.erase(0, 4);
    wchar_t buffer[kPathChars];
    DWORD n = text.empty() ? 0 : GetFullPathNameW(text.c_str(), kPathChars, buffer, nullptr);
    if (n == 0 || n >= kPathChars) return std::wstring();
    std::wstring full(buffer, n);
    n = GetLongPathNameW(full.c_str(), buffer, kPathChars);
    if (n > 0 && n < kPathChars) full.assign(buffer, n);
    return Upper(WithoutTrailingSeparators(full));
}

// Where a directory reached through a junction or link really is; empty when unknown.
std::wstring RealPath(const std::wstring& path) {
    ScopedHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.IsValid()) return std::wstring();
    wchar_t buffer[kPathChars];
    DWORD n = GetFinalPathNameByHandleW(handle.Get(), buffer, kPathChars, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    return n > 0 && n < kPathChars ? Canonical(std::wstring(buffer, n)) : std::wstring();
}

std::vector<std::wstring> CollectProtectedFolders() {
    std::vector<std::wstring> folders;
    wchar_t path[MAX_PATH] = {};
    if (GetWindowsDirectoryW(path, MAX_PATH)) folders.push_back(Canonical(path));
    if (GetSystemDirectoryW(path, MAX_PATH)) folders.push_back(Canonical(path));
    if (GetTempPathW(MAX_PATH, path)) folders.push_back(Canonical(path));
    DWORD size = MAX_PATH;
    if (GetProfilesDirectoryW(path, &size)) folders.push_back(Canonical(path));
    // The 64-bit Program Files folder, which a 32-bit process only learns from the environment.
    DWORD n = GetEnvironmentVariableW(L"ProgramW6432", path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) folders.push_back(Canonical(path));
    for (int csidl : {CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
                      CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROFILE, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA,
                      CSIDL_COMMON_APPDATA, CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL}) {
        path[0] = L'\0';
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0])
            folders.push_back(Canonical(path));
    }
    return folders;
}

const std::vector<std::wstring>& ProtectedFolders() {
    static const std::vector<std::wstring> folders = CollectProtectedFolders();
    return folders;
}

bool ContainsProtectedFolder(const std::wstring& canonical) {
    if (canonical.empty()) return false;
    for (const std::wstring& folder : ProtectedFolders())
        if (IsBelowDirectory(folder, canonical)) return true;
    return false;
}

}  // namespace

bool IsRefusedKillDirectory(const std::wstring& directory) {
    if (IsProtectedDirectory(directory)) return true;
    const std::wstring canonical = Canonical(directory);
    if (canonical.empty()) return true;
    return ContainsProtectedFolder(canonical) || ContainsProtectedFolder(RealPath(directory));
}

bool IsBelowDirectory(const std::wstring& imagePath, const std::wstring& directory) {
    const std::wstring dir = WithoutTrailingSeparators(directory);
    if (dir.empty() || imagePath.size() <= dir.size() + 1) return false;
    if (imagePath[dir.size()] != L'\\' && imagePath[dir.size()] != L'/') return false;
    return CompareStringOrdinal(imagePath.c_str(), static_cast<int>(dir.size()), dir.c_str(),
                                static_cast<int>(dir.size()), TRUE) == CSTR_EQUAL;
}
