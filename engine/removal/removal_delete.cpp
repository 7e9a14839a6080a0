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

struct ThreadpoolWorkTraits {
    using Handle = PTP_WORK;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { CloseThreadpoolWork(h); }
};
using ScopedThreadpoolWork = ScopedHandleT<ThreadpoolWorkTraits>;

// Runs `work(i)` for every i below a count, two at a time: the calling thread and one callback of the
// system pool take the next index until none is left. One work object serves a whole walk; the pool's
// own join (WaitForThreadpoolWorkCallbacks) ends each round, cancelling a callback that never started,
// and a callback that did runs nothing but the calls the caller would run itself, so the join is bounded
// as they are; the object is closed idle. Without a work object the caller runs them all.
class CTwoAtATime {
public:
    CTwoAtATime() : m_work(CreateThreadpoolWork(&CTwoAtATime::OnPool, this, nullptr)) {}
    CTwoAtATime(const CTwoAtATime&) = delete;
    CTwoAtATime& operator=(const CTwoAtATime&) = delete;

    void ForEachIndex(size_t count, const std::function<void(size_t)>& work) {
        m_job = &work;
        m_count = count;
        m_next = 0;
        const bool paired = m_work.IsValid() && count > 1;
        if (paired) SubmitThreadpoolWork(m_work.Get());
        TakeAll();
        if (paired) WaitForThreadpoolWorkCallbacks(m_work.Get(), TRUE);
        m_job = nullptr;
    }

private:
    static void CALLBACK OnPool(PTP_CALLBACK_INSTANCE, void* context, PTP_WORK) {
        static_cast<CTwoAtATime*>(context)->TakeAll();
    }
    void TakeAll() {
        for (size_t i; (i = static_cast<size_t>(InterlockedIncrement(&m_next) - 1)) < m_count;) (*m_job)(i);
    }

    ScopedThreadpoolWork m_work;
    const std::function<void(size_t)>* m_job = nullptr;
    size_t m_count = 0;
    volatile LONG m_next = 0;
};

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

// What deleting one listed file found; `error` is taken before the file's handle closes.
struct FileOutcome {
    Removal removal = Removal::Failed;
    DWORD error = ERROR_SUCCESS;
    bool refused = false;  // the name led to another file than the listing's: its folder was replaced
};

// Deletes the listed file through a handle that is proven to be it: its id is the one listed (under
// Wine a relative open goes by the folder's name, which may lead into another folder by now) and its
// final path names the entry (a link opens elsewhere).
FileOutcome RemoveListedFile(const DirEntry& file) {
    FileOutcome outcome;
    ScopedHandle entry;
    EntryOpen opened = file.directory.OpenListedEntry(file.name, file.fileId, &entry, &outcome.refused);
    if (outcome.refused) return outcome;
    outcome.removal = DeleteOpened(opened, entry);
    outcome.error = GetLastError();
    return outcome;
}

// Why a file stays that only another program's use keeps: the run-once step moves it aside or schedules
// it. Anything else is not collected, as that step works on paths.
bool IsInUseError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_USER_MAPPED_FILE;
}

// Logs and reports an entry left because its folder is no longer the one being removed. Never
// collected: the later steps work on paths, which lead wherever the folder's name leads now.
void Refuse(const std::wstring& path) {
    Log(L"refuse to remove %s: its folder was replaced during the removal", path.c_str());
    RunReport().Refused(path);
}

// How a batch of files ended.
struct BatchEnd {
    bool replaced = false;  // the folder was replaced: nothing more is deleted in it
    bool clean = true;      // nothing stays but what waits in the undeletable list
};

// Deletes a batch of files of the open `directory`. Once one of them leads elsewhere the rest of the
// batch is refused; a file that failed while the folder was replaced is refused too (the failure may
// have been the swap's).
BatchEnd RemoveFileBatch(const CEntryDirectory& directory, const DirEntry* files, size_t count, UndeletableList& list,
                         CDeletedEntries& deleted, const FileProgress& perFile, CTwoAtATime& pair) {
    std::vector<FileOutcome> outcomes(count);
    volatile LONG replaced = 0;
    pair.ForEachIndex(count, [&](size_t i) {
        if (InterlockedCompareExchange(&replaced, 0, 0)) {
            outcomes[i].refused = true;
            return;
        }
        outcomes[i] = RemoveListedFile(files[i]);
        if (outcomes[i].refused) InterlockedExchange(&replaced, 1);
    });
    BatchEnd end;
    end.replaced = replaced != 0;
    const bool anyFailed = std::any_of(outcomes.begin(), outcomes.end(),
                                       [](const FileOutcome& o) { return !o.refused && o.removal == Removal::Failed; });
    if (anyFailed && !end.replaced) end.replaced = !directory.IsStillAtItsPath();
    for (size_t i = 0; i < count; ++i) {
        const DirEntry& entry = files[i];
        const FileOutcome& outcome = outcomes[i];
        if (outcome.refused || (end.replaced && outcome.removal == Removal::Failed)) {
            Refuse(entry.path);
            end.clean = false;
        } else {
            switch (WithLinkReported(outcome.removal, entry.path)) {
                case Removal::Removed:
                    if (!entry.IsDirectory()) Log(L"DeleteFile:%s suceesss", entry.path.c_str());
                    deleted.Add(entry.path);
                    break;
                case Removal::Failed:
                    if (entry.IsLink()) {
                        LeaveLink(entry.path, static_cast<int>(outcome.error));
                        end.clean = false;
                    } else if (IsInUseError(outcome.error)) {
                        Collect(entry.path, list);
                    } else {
                        Log(L"delete %s failed, error=%d", entry.path.c_str(), static_cast<int>(outcome.error));
                        RunReport().Failed(entry.path);
                        end.clean = false;
                    }
                    break;
                case Removal::LinkLeft:
                    end.clean = false;
                    break;
                case Removal::Missing:
                    break;
            }
        }
        if (!entry.IsDirectory() && perFile) perFile();
    }
    return end;
}

void RefuseFiles(const DirEntry* files, size_t count, const FileProgress& perFile) {
    for (size_t i = 0; i < count; ++i) {
        Refuse(files[i].path);
        if (!files[i].IsDirectory() && perFile) perFile();
    }
}

// CollectTreeBelow for one directory of the walk. False when something below stays as it is (a link, a
// refused or failed entry): the directory then stays too, reported failed, and never goes to the shell
// delete or the undeletable list, which work on its path and would follow a link put there.
bool CollectBelow(CEntryDirectory& directory, UndeletableList& list, const FileProgress& perFile, CTwoAtATime& pair) {
    CDeletedEntries deleted;
    std::vector<ListedEntry> listedFiles, listedSubdirectories;
    directory.List(&listedFiles);
    auto firstSubdirectory = std::stable_partition(listedFiles.begin(), listedFiles.end(), [](const ListedEntry& item) {
        return !item.IsDirectory() || item.IsReparsePoint();
    });
    listedSubdirectories.assign(std::make_move_iterator(firstSubdirectory), std::make_move_iterator(listedFiles.end()));
    listedFiles.erase(firstSubdirectory, listedFiles.end());
    auto entriesOf = [&directory](const std::vector<ListedEntry>& listed) {
        std::vector<DirEntry> entries;
        for (const ListedEntry& item : listed)
            entries.push_back(
                DirEntry{directory, item.name, Paths::Join(directory.Path(), item.name), item.attributes, item.fileId});
        return entries;
    };
    std::vector<DirEntry> files = entriesOf(listedFiles), subdirectories = entriesOf(listedSubdirectories);
    // Every batch starts in the directory that was listed.
    bool replaced = false, clean = true;
    for (size_t first = 0; first < files.size(); first += kFileBatch) {
        const size_t count = std::min(kFileBatch, files.size() - first);
        if (!replaced && directory.IsStillAtItsPath()) {
            BatchEnd end = RemoveFileBatch(directory, &files[first], count, list, deleted, perFile, pair);
            replaced = end.replaced;
            clean = clean && end.clean;
        } else {
            replaced = true;
            RefuseFiles(&files[first], count, perFile);
        }
    }
    // While the walk is deep in the subdirectories it holds none of this folder's files, so that its
    // memory follows the tree's depth rather than the number of files.
    std::vector<DirEntry>().swap(files);
    std::vector<ListedEntry>().swap(listedFiles);
    if (!replaced && !subdirectories.empty()) replaced = !directory.IsStillAtItsPath();
    for (const DirEntry& entry : subdirectories) {
        CEntryDirectory sub;
        if (replaced) {
            Refuse(entry.path);
            continue;
        }
        switch (EnterSubdirectory(entry, sub, deleted)) {
            case Subdirectory::Walk:
                // The listed subdirectory itself, not one of the same name that a replaced folder leads to.
                if (entry.fileId != 0 && sub.FileId() != entry.fileId) {
                    replaced = true;
                    Refuse(entry.path);
                    break;
                }
                clean = CollectBelow(sub, list, perFile, pair) && clean;
                break;
            case Subdirectory::Failed:
                if (IsInUseError(GetLastError())) {
                    Collect(entry.path, list);
                    break;
                }
                RunReport().Failed(entry.path);
                clean = false;
                break;
            case Subdirectory::LinkLeft:
                clean = false;
                break;
            case Subdirectory::Handled:
                break;
        }
    }
    if (replaced) {
        deleted.ReportRest();  // each went through a handle proven to be it
        Refuse(directory.Path());
        return false;
    }
    if (deleted.RemoveDirectory(directory)) return true;
    if (!clean) {
        RunReport().Failed(directory.Path());
        return false;
    }
    // Every listed entry went or waits in the list, yet the directory is not empty: something came in
    // since the listing, or the listing missed a name being renamed. The shell delete would take it by
    // path, through whatever link is under a name by then: the directory is collected instead.
    if (Collect(directory.Path(), list)) {
        RunReport().Removed(directory.Path());
        deleted.ReportRest();
    }
    return true;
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
            if (sub.DeleteSelf()) {
                deleted.Add(entry.path);  // a link made since the listing: removed itself
                return Subdirectory::Handled;
            }
            LeaveLink(entry.path, static_cast<int>(GetLastError()));
            return Subdirectory::LinkLeft;
        case EntryOpen::Elsewhere:
            LeaveLink(entry.path, ERROR_CANT_ACCESS_FILE);
            return Subdirectory::LinkLeft;
        case EntryOpen::Missing:
            return Subdirectory::Handled;
        case EntryOpen::Failed:
            break;
    }
    return Subdirectory::Failed;
}

void CollectTreeBelow(CEntryDirectory& directory, UndeletableList& list, const FileProgress& perFile) {
    CTwoAtATime pair;
    CollectBelow(directory, list, perFile, pair);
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
