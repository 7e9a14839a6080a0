#include "engine/removal_delete.h"

#include <windows.h>

#include <vector>

#include "base/lock.h"
#include "base/log.h"
#include "base/paths.h"
#include "engine/dir_walk.h"
#include "engine/removal_guard.h"
#include "engine/run_report.h"

namespace {

bool Collect(const std::wstring& path, UndeletableList& list) {
    if (!Paths::Exists(path)) return true;
    list.push_back(path);
    return false;
}

// The paths this process asked Windows to delete at the restart.
class CScheduledPaths {
public:
    void Add(const std::wstring& path) {
        _BaseModule::CAutoLocker guard(&m_lock);
        m_paths.push_back(path);
    }
    bool AnyBelow(const std::wstring& directory) {
        _BaseModule::CAutoLocker guard(&m_lock);
        for (const std::wstring& path : m_paths)
            if (IsInsideDirectory(path, directory)) return true;
        return false;
    }

private:
    _BaseModule::CCriticalSection m_lock;
    std::vector<std::wstring> m_paths;
};

CScheduledPaths& ScheduledPaths() {
    static CScheduledPaths paths;
    return paths;
}

}  // namespace

bool ScheduleDeleteAtRestart(const std::wstring& path) {
    if (!MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
    ScheduledPaths().Add(path);
    RunReport().Scheduled(path);
    return true;
}

bool HoldsScheduledEntry(const std::wstring& directory) { return ScheduledPaths().AnyBelow(directory); }

bool IsLinkPath(const std::wstring& path) {
    DWORD attrs = GetFileAttributesW(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveLink(const std::wstring& path, bool isDirectory) {
    bool removed = isDirectory ? RemoveDirectoryW(path.c_str()) != FALSE : DeleteFileW(path.c_str()) != FALSE;
    if (removed || !Paths::Exists(path)) {
        RunReport().Removed(path);
        return true;
    }
    Log(L"link %s cannot be removed, left as it is, error=%d", path.c_str(), static_cast<int>(GetLastError()));
    RunReport().Failed(path);
    return false;
}

bool TreeHoldsLink(const std::wstring& directory, std::wstring* link) {
    if (IsLinkPath(directory)) {
        if (link) *link = directory;
        return true;
    }
    bool found = false;
    ForEachEntry(directory, L"*", [&](const DirEntry& entry) {
        if (found) return;
        if (entry.IsLink()) {
            found = true;
            if (link) *link = entry.path;
        } else if (entry.IsDirectory()) {
            found = TreeHoldsLink(entry.path, link);
        }
    });
    return found;
}

bool DeleteFileOrCollect(const std::wstring& path, UndeletableList& list) {
    bool deleted = DeleteFileW(path.c_str()) != FALSE;
    if (!deleted) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        deleted = DeleteFileW(path.c_str()) != FALSE;
    }
    if (!deleted) return Collect(path, list);
    Log(L"DeleteFile:%s suceesss", path.c_str());
    RunReport().Removed(path);
    return true;
}

bool DeleteDirectoryOrCollect(const std::wstring& path, bool isLink, UndeletableList& list) {
    if (isLink) return RemoveLink(path, true);
    if (!RemoveDirectoryW(path.c_str())) ShellDeleteTree(path);
    if (Collect(path, list)) {
        RunReport().Removed(path);
        return true;
    }
    return false;
}

void CollectTreeBelow(const std::wstring& directory, UndeletableList& list, const FileProgress& perFile) {
    ForEachEntry(directory, L"*", [&](const DirEntry& entry) {
        if (entry.IsLink()) {
            RemoveLink(entry.path, entry.IsDirectory());
            if (!entry.IsDirectory() && perFile) perFile();
        } else if (entry.IsDirectory()) {
            CollectTreeBelow(entry.path, list, perFile);
        } else {
            DeleteFileOrCollect(entry.path, list);
            if (perFile) perFile();
        }
    });
    DeleteDirectoryOrCollect(directory, false, list);
}
