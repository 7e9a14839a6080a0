#include "engine/removal_delete.h"

#include <windows.h>

#include "base/dir_tree.h"
#include "base/log.h"
#include "base/paths.h"
#include "engine/dir_walk.h"
#include "engine/file_remover.h"
#include "engine/run_report.h"

namespace {

bool Collect(const std::wstring& path, UndeletableList& list) {
    if (!Paths::Exists(path)) return true;
    list.push_back(path);
    return false;
}

}  // namespace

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
    if (!DeleteFileClearingAttributes(path)) return Collect(path, list);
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
