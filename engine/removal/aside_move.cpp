#include "engine/removal/aside_move.h"

#include <windows.h>
#include <shlobj.h>
#include <wctype.h>

#include "base/entry_handle.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"
#include "engine/removal/removal_delete.h"
#include "engine/removal/restart_schedule.h"
#include "engine/removal/run_report.h"

namespace {

bool HasDriveLetter(const std::wstring& path) { return path.size() >= 2 && iswalpha(path[0]) && path[1] == L':'; }

// The temporary directory when `path` is on the Windows drive (a rename there never copies data);
// otherwise "X:\.temp" on the path's own drive, created when missing and hidden. Empty for a path
// without a drive letter (a share), which has no place of its own to move to.
std::wstring AsideDirectoryFor(const std::wstring& path) {
    if (!HasDriveLetter(path)) return std::wstring();
    wchar_t windows[MAX_PATH] = {};
    if (GetWindowsDirectoryW(windows, MAX_PATH) && SamePath(std::wstring(windows, 2), path.substr(0, 2)))
        return Paths::TempDirectory();
    wchar_t aside[] = L"?:\\.temp";
    aside[0] = path[0];
    if (!Paths::DirectoryExists(aside)) SHCreateDirectory(nullptr, aside);
    SetFileAttributesW(aside, FILE_ATTRIBUTE_HIDDEN);
    return aside;
}

}  // namespace

bool CutToTemp(const std::wstring& path, std::wstring* newPath, std::vector<std::wstring>* carried) {
    if (path.empty() || !Paths::Exists(path)) return false;
    // A tree with a link inside would carry it to a place where the batch's "rd /s" could follow it.
    std::wstring link;
    std::vector<std::wstring> inside;
    bool isDirectory = Paths::DirectoryExists(path);
    if (isDirectory ? TreeHoldsLink(path, &link, &inside) : IsLinkPath(path)) {
        Log(L"refuse to move %s aside: it is or holds the link %s", path.c_str(), (link.empty() ? path : link).c_str());
        return false;
    }
    // What is scheduled for the restart is scheduled at its path: its folder stays where it is.
    if (HoldsScheduledEntry(path)) {
        Log(L"keep %s in place: it holds an entry scheduled for the restart", path.c_str());
        return false;
    }
    std::wstring asideDir = AsideDirectoryFor(path);
    std::wstring trial;
    if (!asideDir.empty() && asideDir.size() <= MAX_PATH) trial = Paths::NewGuidTempName(asideDir);
    // Renamed through the handle that was checked to be the entry itself; a rename never copies, so
    // nothing is left behind on another volume.
    ScopedHandle entry;
    bool moved = !trial.empty() && OpenEntryAt(path, &entry) == EntryOpen::Itself && !IsReparsePoint(entry.Get()) &&
                 RenameByHandle(entry.Get(), trial);
    if (!moved) {
        Log(L"move %s to %s, failed, error=%d", path.c_str(), trial.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    RunReport().MovedAside(path, trial);
    if (newPath) *newPath = trial;
    if (carried)
        for (const std::wstring& old : inside) carried->push_back(trial + old.substr(path.size()));
    return true;
}
