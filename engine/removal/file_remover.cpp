#include "engine/removal/file_remover.h"

#include <windows.h>
#include <shlwapi.h>

#include "base/log.h"
#include "base/paths.h"
#include "engine/removal/aside_move.h"
#include "engine/removal/dir_walk.h"
#include "engine/removal/removal_delete.h"
#include "engine/removal/removal_guard.h"
#include "engine/removal/restart_schedule.h"
#include "engine/removal/run_report.h"

namespace {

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

// A reinstall before the restart puts its own file under the old name, and a deletion scheduled by
// that name would take the new file: what can be renamed is moved aside first and its aside name is
// scheduled. What cannot be renamed keeps its name, and a holder that keeps it from being renamed
// keeps an installer from replacing it too.
void ScheduleAsideOrInPlace(const std::wstring& path) {
    std::wstring aside;
    if (CutToTemp(path, &aside)) {
        Log(L"cut %s to %s success", path.c_str(), aside.c_str());
        if (ScheduleDeleteAtRestart(aside))
            Log(L"write %s to pending success", aside.c_str());
        else
            RunReport().Failed(aside);
        return;
    }
    if (!ScheduleDeleteAtRestart(path)) RunReport().Failed(path);
}

// Deletes an entry of a tree walk, or schedules it for the restart when it stays.
void RemoveOrSchedule(const DirEntry& entry, CDeletedEntries& deleted) {
    switch (RemoveEntry(entry.directory, entry.name, entry.path)) {
        case Removal::Removed:
            deleted.Add(entry.path);
            break;
        case Removal::Failed: {
            DWORD error = GetLastError();
            if (entry.IsLink()) {
                LeaveLink(entry.path, static_cast<int>(error));
                break;
            }
            if (!Paths::Exists(entry.path)) break;
            Log(L"delete %s failed, error=%d", entry.path.c_str(), static_cast<int>(error));
            ScheduleAsideOrInPlace(entry.path);
            break;
        }
        case Removal::Missing:
        case Removal::LinkLeft:
            break;
    }
}

void RemoveTreeBelow(CEntryDirectory& directory) {
    CDeletedEntries deleted;
    ForEachEntry(directory, [&deleted](const DirEntry& entry) {
        CEntryDirectory sub;
        if (!entry.IsRealDirectory())
            RemoveOrSchedule(entry, deleted);
        else if (EnterSubdirectory(entry, sub, deleted) == Subdirectory::Walk)
            RemoveTreeBelow(sub);
    });
    if (deleted.RemoveDirectory(directory)) return;
    std::wstring path = directory.Path();
    ShellDeleteTree(path);
    if (!Paths::Exists(path)) {
        deleted.ReportRest();
        RunReport().Removed(path);
        return;
    }
    // Emptied at the restart by the scheduled deletions of its files, which run first; a directory
    // deletion at the restart never takes what is still inside (a link that stayed, say).
    ScheduleDeleteAtRestart(path);
}

bool DeleteTreeStrictBelow(CEntryDirectory& directory) {
    bool result = true;
    CDeletedEntries deleted;
    ForEachEntry(directory, [&](const DirEntry& entry) {
        CEntryDirectory sub;
        if (entry.IsRealDirectory()) {
            if (EnterSubdirectory(entry, sub, deleted) == Subdirectory::Walk)
                result = DeleteTreeStrictBelow(sub) && result;
            else
                result = !Paths::Exists(entry.path) && result;
            return;
        }
        Removal removal = RemoveEntry(directory, entry.name, entry.path);
        if (removal == Removal::Removed) deleted.Add(entry.path);
        result = (removal == Removal::Removed || removal == Removal::Missing) && result;
    });
    return deleted.RemoveDirectory(directory) && result;
}

// Only the product's own entries of the installation directory are swept (the root-directory rule of
// engine/removal/install_dir_removal.h decides, `belongs`); below them every file with the extension.
void DeleteByExtensionBelow(const CEntryDirectory& directory, const std::wstring& extension,
                            const EntryFilter& belongs) {
    CDeletedEntries deleted;
    ForEachEntry(directory, [&](const DirEntry& entry) {
        if (belongs && !belongs(entry)) return;
        if (entry.IsDirectory()) {
            CEntryDirectory sub;
            if (entry.IsRealDirectory() && sub.OpenChild(directory, entry.name) == EntryOpen::Itself &&
                !sub.IsReparsePoint())
                DeleteByExtensionBelow(sub, extension, nullptr);
            return;
        }
        if (lstrcmpiW(PathFindExtensionW(entry.name.c_str()), extension.c_str()) != 0) return;
        switch (RemoveEntry(directory, entry.name, entry.path)) {
            case Removal::Removed:
                RunReport().Removed(entry.path);
                return;
            case Removal::Failed:
                if (entry.IsLink()) {
                    LeaveLink(entry.path, static_cast<int>(GetLastError()));
                    return;
                }
                break;
            case Removal::Missing:
            case Removal::LinkLeft:
                return;
        }
        if (!Paths::Exists(entry.path)) return;
        std::wstring aside;
        std::wstring scheduled = CutToTemp(entry.path, &aside) ? aside : entry.path;
        if (ScheduleDeleteAtRestart(scheduled))
            Log(L"delete file:%s by pending:%s", entry.path.c_str(), scheduled.c_str());
    });
}

enum class ScheduleAt { OwnName, AsideName };

bool DeleteOrSchedule(const std::wstring& path, ScheduleAt where) {
    switch (RemoveReportedAt(path)) {
        case Removal::Removed:
        case Removal::Missing:
            return true;
        case Removal::LinkLeft:
            return false;
        case Removal::Failed:
            break;
    }
    DWORD error = GetLastError();
    if (!Paths::Exists(path)) return true;  // not there, or vanished between the attempts
    if (IsLinkPath(path)) {
        LeaveLink(path, static_cast<int>(error));
        return false;
    }
    Log(L"delete %s failed, error=%d", path.c_str(), static_cast<int>(error));
    if (where == ScheduleAt::AsideName)
        ScheduleAsideOrInPlace(path);
    else if (!ScheduleDeleteAtRestart(path))
        RunReport().Failed(path);
    return false;
}

}  // namespace

bool DeleteFileOrSchedule(const std::wstring& path) { return DeleteOrSchedule(path, ScheduleAt::OwnName); }

bool DeleteFileOrScheduleAside(const std::wstring& path) { return DeleteOrSchedule(path, ScheduleAt::AsideName); }

bool DeleteFileOrDirectory(const std::wstring& path) {
    Removal removal = RemoveReportedAt(path);
    return removal == Removal::Removed || removal == Removal::Missing;
}

bool DeleteOrCollect(const std::wstring& path, UndeletableList& list) {
    if (Paths::DirectoryExists(path) && !IsLinkPath(path)) {
        DeleteTreeCollect(path, list);
        return !Paths::Exists(path);
    }
    switch (RemoveReportedAt(path)) {
        case Removal::Removed:
            Log(L"DeleteFile:%s suceesss", path.c_str());
            if (!Paths::Exists(path)) return true;
            list.push_back(path);  // deleted once another program lets it go: the last step sees to it
            return false;
        case Removal::Missing:
            return true;
        case Removal::LinkLeft:
            return false;
        case Removal::Failed:
            break;
    }
    if (IsLinkPath(path)) {
        LeaveLink(path, static_cast<int>(GetLastError()));
        return false;
    }
    if (!Paths::Exists(path)) return true;
    list.push_back(path);
    return false;
}

// The tree operations open their directory as an entry of its parent: a directory that is a link is
// removed itself (where the platform allows) or left, and never walked.
namespace {

enum class TreeRoot { Walk, Done, Unusable };

TreeRoot OpenTreeRoot(const std::wstring& directory, CEntryDirectory& root) {
    switch (root.OpenAt(directory)) {
        case EntryOpen::Itself:
            if (!root.IsReparsePoint()) return TreeRoot::Walk;
            if (root.DeleteSelf()) {
                RunReport().Removed(directory);
                return TreeRoot::Done;
            }
            LeaveLink(directory, static_cast<int>(GetLastError()));
            return TreeRoot::Done;
        case EntryOpen::Elsewhere:
            LeaveLink(directory, ERROR_CANT_ACCESS_FILE);
            return TreeRoot::Done;
        case EntryOpen::Missing:
        case EntryOpen::Failed:
            break;
    }
    return TreeRoot::Unusable;
}

}  // namespace

bool RemoveTree(const std::wstring& directory) {
    if (!IsUsableTree(directory)) return false;
    CEntryDirectory root;
    TreeRoot opened = OpenTreeRoot(directory, root);
    if (opened == TreeRoot::Walk) RemoveTreeBelow(root);
    return true;
}

bool DeleteTreeStrict(const std::wstring& directory) {
    if (directory.size() < 4 || !Paths::DirectoryExists(directory) || !IsUsableTree(directory)) return false;
    CEntryDirectory root;
    switch (OpenTreeRoot(directory, root)) {
        case TreeRoot::Walk:
            return DeleteTreeStrictBelow(root);
        case TreeRoot::Done:
            return !Paths::Exists(directory);
        case TreeRoot::Unusable:
            break;
    }
    return false;
}

bool DeleteTreeCollect(const std::wstring& directory, UndeletableList& list, const FileProgress& perFile) {
    if (!IsUsableTree(directory)) return false;
    CEntryDirectory root;
    if (OpenTreeRoot(directory, root) == TreeRoot::Walk) CollectTreeBelow(root, list, perFile);
    return true;
}

bool DeleteByExtensionOrSchedule(const std::wstring& directory, const std::wstring& extension,
                                 const EntryFilter& belongs) {
    if (extension.empty() || !IsUsableTree(directory)) return false;
    CEntryDirectory root;
    if (!root.OpenPath(directory)) return true;
    DeleteByExtensionBelow(root, extension, belongs);
    return true;
}
