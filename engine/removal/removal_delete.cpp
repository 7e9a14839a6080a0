#include "engine/removal/removal_delete.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "engine/removal/dir_walk.h"
#include "engine/removal/removal_guard.h"
#include "engine/removal/run_report.h"

namespace {

constexpr size_t kMaxShellSource = 4096;

// Deletes an opened entry through its handle without a word: a link that would be followed comes
// back as LinkLeft for the caller to log and report.
Removal DeleteOpened(EntryOpen opened, const ScopedHandle& entry) {
    switch (opened) {
        case EntryOpen::Missing:
            return Removal::Missing;
        case EntryOpen::Failed:
            return Removal::Failed;
        case EntryOpen::Elsewhere:
            return Removal::LinkLeft;
        case EntryOpen::Itself:
            break;
    }
    return DeleteByHandle(entry.Get()) ? Removal::Removed : Removal::Failed;
}

Removal RemoveQuietly(const CEntryDirectory& directory, const std::wstring& name) {
    ScopedHandle entry;
    EntryOpen opened = directory.OpenEntry(name, &entry);
    return DeleteOpened(opened, entry);
}

// `removal`, with a link left as it is logged and reported.
Removal WithLinkReported(Removal removal, const std::wstring& path) {
    if (removal == Removal::LinkLeft) LeaveLink(path, ERROR_CANT_ACCESS_FILE);
    return removal;
}

// Work shared by the calling thread and one thread of the process's pool: each takes the next index
// until none is left.
struct IndexedWork {
    const std::function<void(size_t)>& work;
    const size_t count;
    volatile LONG next;
    HANDLE done;

    void TakeAll() {
        for (size_t i; (i = static_cast<size_t>(InterlockedIncrement(&next) - 1)) < count;) work(i);
    }
};

void CALLBACK TakeAllOnPool(PTP_CALLBACK_INSTANCE instance, void* context) {
    auto* shared = static_cast<IndexedWork*>(context);
    SetEventWhenCallbackReturns(instance, shared->done);
    shared->TakeAll();
}

// Runs `work(i)` for every i below `count`, two at a time, and returns when all are done. The pool's
// thread runs nothing but the calls the caller would run itself, so the wait for it is bounded as they
// are; without a pool thread the caller runs them all.
void ForEachIndexTwoAtATime(size_t count, const std::function<void(size_t)>& work) {
    ScopedHandle done(count > 1 ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr);
    IndexedWork shared{work, count, 0, done.Get()};
    const bool paired = done.IsValid() && TrySubmitThreadpoolCallback(TakeAllOnPool, &shared, nullptr);
    shared.TakeAll();
    if (paired) WaitForSingleObject(done.Get(), INFINITE);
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

// The files of a directory are deleted in batches, two at a time: under Wine opening an entry and
// checking where it leads are round trips to the server, which a second thread overlaps (alone: 1.45
// times a bare DeleteFileW loop; two at a time: about 1.05). What each deletion found is logged and
// reported afterwards on the calling thread, in listing order, one batch at a time so that progress
// keeps moving.
constexpr size_t kFileBatch = 64;

void RemoveFileBatch(const DirEntry* files, size_t count, UndeletableList& list, CDeletedEntries& deleted,
                     const FileProgress& perFile) {
    struct Outcome {
        Removal removal;
        DWORD error;
    };
    std::vector<Outcome> outcomes(count);
    ForEachIndexTwoAtATime(count, [&](size_t i) {
        outcomes[i].removal = RemoveQuietly(files[i].directory, files[i].name);
        outcomes[i].error = GetLastError();
    });
    for (size_t i = 0; i < count; ++i) {
        const DirEntry& entry = files[i];
        switch (WithLinkReported(outcomes[i].removal, entry.path)) {
            case Removal::Removed:
                if (!entry.IsDirectory()) Log(L"DeleteFile:%s suceesss", entry.path.c_str());
                deleted.Add(entry.path);
                break;
            case Removal::Failed:
                if (entry.IsLink())
                    LeaveLink(entry.path, static_cast<int>(outcomes[i].error));
                else
                    Collect(entry.path, list);
                break;
            case Removal::LinkLeft:
            case Removal::Missing:
                break;
        }
        if (!entry.IsDirectory() && perFile) perFile();
    }
}

bool HoldsUnreachableBelow(const CEntryDirectory& directory, std::wstring* unreachable) {
    bool found = false;
    ForEachEntry(directory, [&](const DirEntry& entry) {
        if (found) return;
        if (entry.IsRealDirectory()) {
            CEntryDirectory sub;
            if (sub.OpenChild(directory, entry.name) == EntryOpen::Itself && !sub.IsReparsePoint())
                found = HoldsUnreachableBelow(sub, unreachable);
            return;
        }
        bool reparse = false;
        EntryOpen probed = directory.Probe(entry.name, &reparse);
        found = probed == EntryOpen::Missing || probed == EntryOpen::Failed;
        if (found) *unreachable = entry.path;
    });
    return found;
}

}  // namespace

bool TreeHoldsUnreachable(const std::wstring& directory, std::wstring* entry) {
    CEntryDirectory top;
    return top.OpenAt(directory) == EntryOpen::Itself && HoldsUnreachableBelow(top, entry);
}

Removal RemoveEntry(const CEntryDirectory& directory, const std::wstring& name, const std::wstring& path) {
    return WithLinkReported(RemoveQuietly(directory, name), path);
}

Removal RemoveEntryAt(const std::wstring& path) {
    ScopedHandle entry;
    EntryOpen opened = OpenEntryAt(path, &entry);
    return WithLinkReported(DeleteOpened(opened, entry), path);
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
    std::vector<ListedEntry> listed;
    directory.List(&listed);
    std::vector<DirEntry> files, subdirectories;
    for (const ListedEntry& item : listed) {
        DirEntry entry{directory, item.name, Paths::Join(directory.Path(), item.name), item.attributes};
        (entry.IsRealDirectory() ? subdirectories : files).push_back(std::move(entry));
    }
    for (size_t first = 0; first < files.size(); first += kFileBatch) {
        const size_t count = std::min(kFileBatch, files.size() - first);
        RemoveFileBatch(&files[first], count, list, deleted, perFile);
    }
    for (const DirEntry& entry : subdirectories) {
        CEntryDirectory sub;
        switch (EnterSubdirectory(entry, sub, deleted)) {
            case Subdirectory::Walk:
                CollectTreeBelow(sub, list, perFile);
                break;
            case Subdirectory::Failed:
                Collect(entry.path, list);
                break;
            case Subdirectory::Handled:
                break;
        }
    }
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
