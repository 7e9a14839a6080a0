#include "engine/file_remover.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "base/dir_tree.h"
#include "base/log.h"
#include "base/paths.h"
#include "engine/aside_move.h"
#include "engine/dir_walk.h"
#include "engine/removal_delete.h"
#include "engine/removal_guard.h"
#include "engine/restart_schedule.h"
#include "engine/run_report.h"

namespace {

constexpr size_t kMaxShellSource = 4096;

// The common entry check of the tree operations: length limits without a log line, protected
// directories with one.
bool IsUsableTree(const std::wstring& directory) {
    if (directory.empty() || directory.size() >= MAX_PATH) return false;
    if (IsProtectedDirectory(directory)) {
        Log(L"refuse to remove %s", directory.c_str());
        RunReport().LeftAlone(directory);
        return false;
    }
    return true;
}

void ClearReadOnly(const std::wstring& path) {
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
}

void RemoveTreeBelow(const std::wstring& directory) {
    ClearReadOnly(directory);
    ForEachEntry(directory, L"*", [](const DirEntry& entry) {
        if (entry.IsLink())
            RemoveLink(entry.path, entry.IsDirectory());
        else if (entry.IsDirectory())
            RemoveTreeBelow(entry.path);
        else
            DeleteFileOrSchedule(entry.path);
    });
    if (!RemoveDirectoryW(directory.c_str())) ShellDeleteTree(directory);
    if (!Paths::Exists(directory)) {
        RunReport().Removed(directory);
        return;
    }
    // Emptied at the restart by the scheduled deletions of its files, which run first; a directory
    // deletion at the restart never takes what is still inside (a link that stayed, say).
    ScheduleDeleteAtRestart(directory);
}

bool DeleteTreeStrictBelow(const std::wstring& directory) {
    ClearReadOnly(directory);
    bool result = true;
    ForEachEntry(directory, L"*", [&result](const DirEntry& entry) {
        if (entry.IsLink()) {
            result = RemoveLink(entry.path, entry.IsDirectory()) && result;
        } else if (entry.IsDirectory()) {
            result = DeleteTreeStrictBelow(entry.path) && result;
        } else {
            ClearReadOnly(entry.path);
            result = DeleteFileW(entry.path.c_str()) && result;
        }
    });
    return RemoveDirectoryW(directory.c_str()) && result;
}

void DeleteByExtensionBelow(const std::wstring& directory, const std::wstring& extension) {
    ForEachEntry(directory, L"*.*", [&extension](const DirEntry& entry) {
        if (entry.IsDirectory()) {
            if (!entry.IsLink()) DeleteByExtensionBelow(entry.path, extension);
            return;
        }
        if (lstrcmpiW(PathFindExtensionW(entry.path.c_str()), extension.c_str()) != 0) return;
        if (entry.IsLink()) {
            RemoveLink(entry.path, false);
            return;
        }
        if (DeleteFileClearingAttributes(entry.path) || !Paths::Exists(entry.path)) {
            RunReport().Removed(entry.path);
            return;
        }
        std::wstring aside;
        std::wstring scheduled = CutToTemp(entry.path, &aside) ? aside : entry.path;
        ScheduleDeleteAtRestart(scheduled);
        Log(L"delete file:%s by pending:%s", entry.path.c_str(), scheduled.c_str());
    });
}

}  // namespace

bool DeleteFileOrSchedule(const std::wstring& path) {
    // A link is removed itself or left; a deletion scheduled for the restart could follow it.
    if (IsLinkPath(path)) return RemoveLink(path, Paths::DirectoryExists(path));
    if (DeleteFileClearingAttributes(path)) {
        RunReport().Removed(path);
        return true;
    }
    DWORD error = GetLastError();
    if (!Paths::Exists(path)) return true;  // not there, or vanished between the attempts
    Log(L"delete %s failed, error=%d", path.c_str(), static_cast<int>(error));
    if (!ScheduleDeleteAtRestart(path)) RunReport().Failed(path);
    return false;
}

bool DeleteFileOrDirectory(const std::wstring& path) {
    if (IsLinkPath(path)) return RemoveLink(path, Paths::DirectoryExists(path));
    bool gone = DeleteFileClearingAttributes(path) || (Paths::DirectoryExists(path) && RemoveDirectoryW(path.c_str()));
    if (!gone && !Paths::Exists(path)) return true;
    if (gone) RunReport().Removed(path);
    return gone;
}

void ShellDeleteTree(const std::wstring& path) {
    if (path.empty() || path.size() > kMaxShellSource) return;
    if (IsProtectedDirectory(path)) {
        Log(L"refuse to remove %s", path.c_str());
        RunReport().LeftAlone(path);
        return;
    }
    // The shell delete follows links: a tree that holds one is left to the walks, which remove links
    // themselves.
    std::wstring link;
    if (TreeHoldsLink(path, &link)) {
        Log(L"refuse to remove %s through the shell: it holds the link %s", path.c_str(), link.c_str());
        return;
    }
    std::wstring source = path;
    source.push_back(L'\0');  // the list ends with a second NUL (the string's own terminator)
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = source.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    SHFileOperationW(&operation);
}

bool DeleteOrCollect(const std::wstring& path, UndeletableList& list) {
    if (IsLinkPath(path)) return RemoveLink(path, Paths::DirectoryExists(path));
    if (Paths::DirectoryExists(path)) return DeleteDirectoryOrCollect(path, false, list);
    return DeleteFileOrCollect(path, list);
}

bool RemoveTree(const std::wstring& directory) {
    if (!IsUsableTree(directory)) return false;
    if (IsLinkPath(directory))
        RemoveLink(directory, true);
    else
        RemoveTreeBelow(directory);
    return true;
}

bool DeleteTreeStrict(const std::wstring& directory) {
    if (directory.size() < 4 || !Paths::DirectoryExists(directory) || !IsUsableTree(directory)) return false;
    if (IsLinkPath(directory)) return RemoveLink(directory, true);
    return DeleteTreeStrictBelow(directory);
}

bool DeleteTreeCollect(const std::wstring& directory, UndeletableList& list, const FileProgress& perFile) {
    if (!IsUsableTree(directory)) return false;
    if (IsLinkPath(directory))
        RemoveLink(directory, true);
    else
        CollectTreeBelow(directory, list, perFile);
    return true;
}

bool DeleteByExtensionOrSchedule(const std::wstring& directory, const std::wstring& extension) {
    if (extension.empty() || !IsUsableTree(directory)) return false;
    DeleteByExtensionBelow(directory, extension);
    return true;
}
