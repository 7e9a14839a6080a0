#include "engine/removal/aside_move.h"

#include <windows.h>
#include <wctype.h>

#include "base/entry_handle.h"
#include "base/lock.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"
#include "engine/removal/removal_delete.h"
#include "engine/removal/restart_schedule.h"
#include "engine/removal/run_report.h"

namespace {

bool HasDriveLetter(const std::wstring& path) { return path.size() >= 2 && iswalpha(path[0]) && path[1] == L':'; }

// A folder as the file system knows it, whatever name it is reached by.
struct FolderIdentity {
    std::wstring path;
    DWORD volume = 0;
    DWORD indexHigh = 0, indexLow = 0;
};

bool IdentityOf(const CEntryDirectory& folder, FolderIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(folder.Handle(), &info)) return false;
    identity->path = folder.Path();
    identity->volume = info.dwVolumeSerialNumber;
    identity->indexHigh = info.nFileIndexHigh;
    identity->indexLow = info.nFileIndexLow;
    return true;
}

// The ".temp" folders this run created. Only those are scheduled for the restart: a ".temp" that was
// there before is the user's (a file, a folder of theirs, a link) and stays as it is.
class CMadeAsideFolders {
public:
    void Add(const FolderIdentity& folder) {
        _BaseModule::CAutoLocker guard(&m_lock);
        for (const FolderIdentity& made : m_folders)
            if (SamePath(made.path, folder.path)) return;
        m_folders.push_back(folder);
    }
    std::vector<FolderIdentity> All() {
        _BaseModule::CAutoLocker guard(&m_lock);
        return m_folders;
    }

private:
    _BaseModule::CCriticalSection m_lock;
    std::vector<FolderIdentity> m_folders;
};

CMadeAsideFolders& MadeAsideFolders() {
    static CMadeAsideFolders folders;
    return folders;
}

// Opens "X:\.temp" itself: a real folder, never a link or a file.
bool OpenRealFolder(const std::wstring& path, CEntryDirectory* folder) {
    return folder->OpenAt(path) == EntryOpen::Itself && !folder->IsReparsePoint();
}

// Hides the folder through the handle that was checked to be it.
void HideFolder(const CEntryDirectory& folder) {
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
    SetFileInformationByHandle(folder.Handle(), FileBasicInfo, &basic, sizeof(basic));
}

// "X:\.temp" on the path's drive: an existing real folder is used as it is; a missing one is created,
// hidden and remembered as this run's. Empty when the name is taken by a file or a link.
std::wstring DriveAsideDirectory(wchar_t drive) {
    wchar_t aside[] = L"?:\\.temp";
    aside[0] = drive;
    CEntryDirectory folder;
    if (OpenRealFolder(aside, &folder)) return aside;
    if (Paths::Exists(aside) || !CreateDirectoryW(aside, nullptr) || !OpenRealFolder(aside, &folder)) {
        Log(L"aside folder %s is not a folder of ours: not used", aside);
        return std::wstring();
    }
    HideFolder(folder);
    FolderIdentity made;
    if (IdentityOf(folder, &made)) MadeAsideFolders().Add(made);
    return aside;
}

// The temporary directory when `path` is on the Windows drive (a rename there never copies data);
// otherwise "X:\.temp" on the path's own drive. Empty for a path without a drive letter (a share),
// which has no place of its own to move to.
std::wstring AsideDirectoryFor(const std::wstring& path) {
    if (!HasDriveLetter(path)) return std::wstring();
    wchar_t windows[MAX_PATH] = {};
    if (GetWindowsDirectoryW(windows, MAX_PATH) && SamePath(std::wstring(windows, 2), path.substr(0, 2)))
        return Paths::TempDirectory();
    return DriveAsideDirectory(path[0]);
}

}  // namespace

std::vector<std::wstring> AsideFoldersMadeByThisRun() {
    std::vector<std::wstring> folders;
    for (const FolderIdentity& made : MadeAsideFolders().All()) {
        CEntryDirectory folder;
        FolderIdentity now;
        if (OpenRealFolder(made.path, &folder) && IdentityOf(folder, &now) && now.volume == made.volume &&
            now.indexHigh == made.indexHigh && now.indexLow == made.indexLow)
            folders.push_back(made.path);
        else
            Log(L"aside folder %s is no longer the one this run made: not scheduled", made.path.c_str());
    }
    return folders;
}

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
    std::wstring unreachable;
    if (isDirectory && TreeHoldsUnreachable(path, &unreachable)) {
        Log(L"keep %s in place: %s cannot be opened by its name", path.c_str(), unreachable.c_str());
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
