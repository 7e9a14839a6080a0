#include "engine/removal/removal_guard.h"

#include <windows.h>
#include <shlobj.h>
#include <userenv.h>

#include <vector>

#include "base/paths.h"
#include "base/scoped.h"
#include "base/text.h"

namespace {

// Full path ("." and ".." resolved) without trailing separators ("C:" for a drive root); empty when invalid.
std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    wchar_t full[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return std::wstring();
    return Paths::WithoutTrailingSeparators(std::wstring(full, n));
}

std::wstring Normalised(const std::wstring& path) { return PathUpperCase(FullPath(path)); }

// "\\?\C:\x" is "C:\x" and "\\?\UNC\server\share" is "\\server\share" for the comparisons.
std::wstring WithoutLongPathPrefix(const std::wstring& path) {
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
    if (path.compare(0, 4, L"\\\\?\\") == 0 && path.size() >= 6 && iswalpha(path[4]) && path[5] == L':')
        return path.substr(4);
    return path;  // other namespaces keep their prefix and are refused
}

// The form the protected folders are compared in: full, without the long-path prefix, short (8.3)
// names expanded when the path exists, no trailing separator, upper case.
std::wstring Canonical(const std::wstring& path) {
    std::wstring full = WithoutLongPathPrefix(FullPath(path));
    wchar_t expanded[MAX_PATH * 2];
    DWORD n = full.empty() ? 0 : GetLongPathNameW(full.c_str(), expanded, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) full.assign(expanded, n);
    return PathUpperCase(Paths::WithoutTrailingSeparators(full));
}

// Where the directory really is when it is reached through a junction or link; empty when unknown.
std::wstring FinalPath(const std::wstring& path) {
    ScopedHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.IsValid()) return std::wstring();
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetFinalPathNameByHandleW(handle.Get(), buffer, MAX_PATH * 2, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : std::wstring();
}

bool IsAbsolute(const std::wstring& path) {
    bool drive = path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    bool unc = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
    return drive || unc;
}

// "\\server\share" without anything below it.
bool IsShareRoot(const std::wstring& normalised) {
    if (normalised.size() < 3 || normalised[0] != L'\\' || normalised[1] != L'\\') return false;
    size_t server = normalised.find(L'\\', 2);
    return server == std::wstring::npos || normalised.find(L'\\', server + 1) == std::wstring::npos;
}

// `inner` is `outer` or lies below it (both canonical); a match ends at a path separator.
bool IsSameOrBelow(const std::wstring& inner, const std::wstring& outer) {
    if (outer.empty() || inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
    return inner.size() == outer.size() || inner[outer.size()] == L'\\' || outer.back() == L'\\';
}

std::wstring ShellFolderCanonical(int csidl) {
    std::wstring path = Paths::ShellFolder(csidl, false);
    return path.empty() ? std::wstring() : Canonical(path);
}

// The folders of the system and of every user: a removal may start from none of them nor from any
// folder that holds one (removing "C:\ProgramData" would take "C:\ProgramData\Microsoft" along).
struct ProtectedSet {
    std::vector<std::wstring> folders;
    // Folders that belong wholly to the system: nothing inside them is ever removed as a whole...
    std::vector<std::wstring> sealed;
    // ...except inside these (the programs menus, where each product keeps a folder of its own).
    std::vector<std::wstring> openInsideSealed;
};

void AddIfKnown(std::vector<std::wstring>* list, const std::wstring& canonical) {
    if (!canonical.empty()) list->push_back(canonical);
}

ProtectedSet CollectProtectedFolders() {
    ProtectedSet set;
    wchar_t path[MAX_PATH] = {};
    if (GetWindowsDirectoryW(path, MAX_PATH)) AddIfKnown(&set.sealed, Canonical(path));
    if (GetSystemDirectoryW(path, MAX_PATH)) AddIfKnown(&set.sealed, Canonical(path));
    if (GetSystemWow64DirectoryW(path, MAX_PATH)) AddIfKnown(&set.sealed, Canonical(path));
    for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_FONTS})
        AddIfKnown(&set.sealed, ShellFolderCanonical(csidl));
    // The Microsoft folders of the per-user and machine-wide data folders hold the system's own data.
    for (int csidl : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA}) {
        std::wstring data = ShellFolderCanonical(csidl);
        if (!data.empty()) set.sealed.push_back(data + L"\\MICROSOFT");
    }
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS})
        AddIfKnown(&set.openInsideSealed, ShellFolderCanonical(csidl));

    for (int csidl :
         {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86,
          CSIDL_PROFILE, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_DESKTOPDIRECTORY,
          CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS, CSIDL_STARTMENU,
          CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP, CSIDL_COMMON_STARTUP})
        AddIfKnown(&set.folders, ShellFolderCanonical(csidl));
    if (GetTempPathW(MAX_PATH, path)) AddIfKnown(&set.folders, Canonical(path));
    // The 64-bit Program Files folder, which a 32-bit process only learns from the environment.
    DWORD n = GetEnvironmentVariableW(L"ProgramW6432", path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) AddIfKnown(&set.folders, Canonical(path));
    DWORD size = MAX_PATH;
    if (GetProfilesDirectoryW(path, &size)) AddIfKnown(&set.folders, Canonical(path));
    set.folders.insert(set.folders.end(), set.sealed.begin(), set.sealed.end());
    return set;
}

const ProtectedSet& ProtectedFolders() {
    static const ProtectedSet set = CollectProtectedFolders();
    return set;
}

bool IsProtectedCanonical(const std::wstring& path) {
    // A drive root, a device or other special namespace, a share root.
    if (path.size() <= 2 || path.compare(0, 4, L"\\\\.\\") == 0 || path.compare(0, 4, L"\\\\?\\") == 0 ||
        IsShareRoot(path))
        return true;
    const ProtectedSet& set = ProtectedFolders();
    // Is one of the folders, or holds one.
    for (const std::wstring& folder : set.folders)
        if (IsSameOrBelow(folder, path)) return true;
    // Lies inside a sealed folder, outside the programs menus found there.
    for (const std::wstring& sealed : set.sealed) {
        if (!IsSameOrBelow(path, sealed)) continue;
        bool open = false;
        for (const std::wstring& menu : set.openInsideSealed)
            if (IsSameOrBelow(path, menu) && path.size() > menu.size()) open = true;
        if (!open) return true;
    }
    return false;
}

}  // namespace

bool IsProtectedDirectory(const std::wstring& directory) {
    if (!IsAbsolute(directory)) return true;
    std::wstring final = FinalPath(directory);
    return IsProtectedCanonical(Canonical(directory)) || (!final.empty() && IsProtectedCanonical(Canonical(final)));
}

bool IsInsideDirectory(const std::wstring& path, const std::wstring& directory) {
    std::wstring inner = Canonical(WithoutLongPathPrefix(path)), outer = Canonical(WithoutLongPathPrefix(directory));
    return !inner.empty() && !outer.empty() && inner.size() > outer.size() && IsSameOrBelow(inner, outer);
}

bool PassesThroughLink(const std::wstring& directory, const std::wstring& path) {
    std::wstring base = FullPath(directory), full = FullPath(path);
    if (base.empty() || full.size() <= base.size()) return false;
    // Every component from the first below `directory` up to the parent of `path`'s last one.
    for (size_t at = full.find(L'\\', base.size() + 1); at != std::wstring::npos; at = full.find(L'\\', at + 1)) {
        DWORD attrs = GetFileAttributesW(full.substr(0, at).c_str());
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    }
    return false;
}

std::wstring JoinInside(const std::wstring& directory, const std::wstring& name) {
    if (name.empty() || name.find(L':') != std::wstring::npos || name[0] == L'\\' || name[0] == L'/')
        return std::wstring();
    std::wstring base = Normalised(directory);
    std::wstring joined = FullPath(Paths::Join(directory, name));
    std::wstring target = PathUpperCase(joined);
    if (base.empty() || target.size() <= base.size() + 1 || target.compare(0, base.size(), base) != 0 ||
        target[base.size()] != L'\\')
        return std::wstring();
    return joined;
}
