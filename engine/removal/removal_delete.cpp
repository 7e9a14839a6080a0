#include "engine/removal/removal_delete.h"

#include <windows.h>
#include <shellapi.h>

#include <set>

#include "base/log.h"
#include "base/paths.h"
#include "engine/removal/dir_walk.h"
#include "engine/removal/removal_guard.h"
#include "engine/removal/run_report.h"

namespace {

constexpr size_t kMaxShellSource = 4096;

Removal RemoveOpened(EntryOpen opened, ScopedHandle& entry, const std::wstring& path) {
    switch (opened) {
        case EntryOpen::Missing:
            return Removal::Missing;
        case EntryOpen::Failed:
            return Removal::Failed;
        case EntryOpen::Elsewhere:
            LeaveLink(path, ERROR_CANT_ACCESS_FILE);
            return Removal::LinkLeft;
        case EntryOpen::Itself:
            break;
    }
    if (!DeleteByHandle(entry.Get())) return Removal::Failed;
    entry.Reset();
    return Removal::Removed;
}

bool Collect(const std::wstring& path, UndeletableList& list) {
    if (!Paths::Exists(path)) return true;
    list.push_back(path);
    return false;
}

// Whether an entry below a tree about to be moved or deleted through the shell is a link.
bool IsLinkEntry(const CEntryDirectory& directory, const DirEntry& entry) {
    bool reparse = false;
    EntryOpen probed = directory.Probe(entry.name, &reparse);
    return probed == EntryOpen::Elsewhere || reparse || entry.IsLink();
}

bool HoldsLinkBelow(const CEntryDirectory& directory, std::wstring* link, std::vector<std::wstring>* entries) {
    bool found = false;
    ForEachEntry(directory, [&](const DirEntry& entry) {
        if (found) return;
        if (entries) entries->push_back(entry.path);
        if (entry.IsRealDirectory()) {
            CEntryDirectory sub;
            EntryOpen opened = sub.OpenChild(directory, entry.name);
            if (opened == EntryOpen::Itself && !sub.IsReparsePoint()) {
                found = HoldsLinkBelow(sub, link, entries);
                return;
            }
            found = opened == EntryOpen::Elsewhere || opened == EntryOpen::Itself;
        } else {
            found = IsLinkEntry(directory, entry);
        }
        if (found && link) *link = entry.path;
    });
    return found;
}

}  // namespace

Removal RemoveEntry(const CEntryDirectory& directory, const std::wstring& name, const std::wstring& path) {
    ScopedHandle entry;
    EntryOpen opened = directory.OpenEntry(name, &entry);
    return RemoveOpened(opened, entry, path);
}

Removal RemoveEntryAt(const std::wstring& path) {
    ScopedHandle entry;
    EntryOpen opened = OpenEntryAt(path, &entry);
    return RemoveOpened(opened, entry, path);
}

Removal RemoveReportedAt(const std::wstring& path) {
    Removal removal = RemoveEntryAt(path);
    if (removal == Removal::Removed && !Paths::Exists(path)) RunReport().Removed(path);
    return removal;
}

bool IsLinkPath(const std::wstring& path) {
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    bool reparse = false;
    return ProbeEntryAt(path, &reparse) == EntryOpen::Elsewhere || reparse;
}

void LeaveLink(const std::wstring& path, int error) {
    Log(L"link %s cannot be removed, left as it is, error=%d", path.c_str(), error);
    RunReport().Failed(path);
}

bool TreeHoldsLink(const std::wstring& directory, std::wstring* link, std::vector<std::wstring>* entries) {
    CEntryDirectory top;
    EntryOpen opened = top.OpenAt(directory);
    if (opened == EntryOpen::Elsewhere || (opened == EntryOpen::Itself && top.IsReparsePoint()) ||
        (opened == EntryOpen::Failed && IsLinkPath(directory))) {
        if (link) *link = directory;
        return true;
    }
    return opened == EntryOpen::Itself && HoldsLinkBelow(top, link, entries);
}

bool CDeletedEntries::RemoveDirectory(CEntryDirectory& directory) {
    std::wstring path = directory.Path();
    if (directory.DeleteSelf()) {
        ReportRest();
        RunReport().Removed(path);
        return true;
    }
    std::vector<ListedEntry> listed;
    directory.List(&listed);
    directory.Close();
    std::set<std::wstring> present;
    for (const ListedEntry& entry : listed) present.insert(Paths::Join(path, entry.name));
    std::vector<std::wstring> stay;
    for (std::wstring& deleted : m_paths) {
        if (present.count(deleted))
            stay.push_back(std::move(deleted));
        else
            RunReport().Removed(deleted);
    }
    m_paths.swap(stay);
    return false;
}

void CDeletedEntries::ReportRest() {
    for (const std::wstring& path : m_paths) RunReport().Removed(path);
    m_paths.clear();
}

Subdirectory EnterSubdirectory(const DirEntry& entry, CEntryDirectory& sub, CDeletedEntries& deleted) {
    switch (sub.OpenChild(entry.directory, entry.name)) {
        case EntryOpen::Itself:
            if (!sub.IsReparsePoint()) return Subdirectory::Walk;
            if (sub.DeleteSelf())
                deleted.Add(entry.path);  // a link made since the listing: removed itself
            else
                LeaveLink(entry.path, static_cast<int>(GetLastError()));
            return Subdirectory::Handled;
        case EntryOpen::Elsewhere:
            LeaveLink(entry.path, ERROR_CANT_ACCESS_FILE);
            return Subdirectory::Handled;
        case EntryOpen::Missing:
            return Subdirectory::Handled;
        case EntryOpen::Failed:
            break;
    }
    return Subdirectory::Failed;
}

void CollectTreeBelow(CEntryDirectory& directory, UndeletableList& list, const FileProgress& perFile) {
    CDeletedEntries deleted;
    ForEachEntry(directory, [&](const DirEntry& entry) {
        if (entry.IsRealDirectory()) {
            CEntryDirectory sub;
            switch (EnterSubdirectory(entry, sub, deleted)) {
                case Subdirectory::Walk:
                    CollectTreeBelow(sub, list, perFile);
                    return;
                case Subdirectory::Failed:
                    Collect(entry.path, list);
                    return;
                case Subdirectory::Handled:
                    return;
            }
        }
        switch (RemoveEntry(directory, entry.name, entry.path)) {
            case Removal::Removed:
                if (!entry.IsDirectory()) Log(L"DeleteFile:%s suceesss", entry.path.c_str());
                deleted.Add(entry.path);
                break;
            case Removal::Failed:
                if (entry.IsLink())
                    LeaveLink(entry.path, static_cast<int>(GetLastError()));
                else
                    Collect(entry.path, list);
                break;
            case Removal::Missing:
            case Removal::LinkLeft:
                break;
        }
        if (!entry.IsDirectory() && perFile) perFile();
    });
    if (!deleted.RemoveDirectory(directory) && DeleteDirectoryOrCollect(directory.Path(), list)) deleted.ReportRest();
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

bool DeleteDirectoryOrCollect(const std::wstring& path, UndeletableList& list) {
    ShellDeleteTree(path);
    if (Collect(path, list)) {
        RunReport().Removed(path);
        return true;
    }
    return false;
}
