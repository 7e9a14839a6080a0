#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/scoped.h"

// Entries of a directory reached through the directory's own handle: each is opened without following
// links, checked to be the entry itself, and deleted, renamed or written through the handle that was
// checked, so that nothing can be swapped in between. The open flags alone are not enough: Wine lists a
// host's symbolic link to a file as a plain file and opens its target even when asked not to follow
// links. The handle's final path then names the target instead of the entry, and that is the check:
// the final path of the entry must be the final path of its directory joined with the entry's name.

// What opening an entry found.
enum class EntryOpen {
    Itself,     // the handle is the entry (on Windows a link opens as the link itself)
    Elsewhere,  // the platform opened what the entry leads to: a link that cannot be handled safely
    Missing,    // no such entry
    Failed,     // there, but it could not be opened; GetLastError says why
};

struct ListedEntry {
    std::wstring name;
    DWORD attributes = 0;
    ULONGLONG fileId = 0;  // as the listing found it; 0 where the file system keeps no ids

    bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsReparsePoint() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

// An open directory whose entries are listed and opened relative to its handle.
class CEntryDirectory {
public:
    CEntryDirectory() = default;
    CEntryDirectory(const CEntryDirectory&) = delete;
    CEntryDirectory& operator=(const CEntryDirectory&) = delete;

    // Opens the directory at `path`. Links on the way to it are followed (a folder inside a profile
    // that is itself a link still works); what lies inside it is examined by handle.
    bool OpenPath(const std::wstring& path);
    // Opens the subdirectory `name` of `parent` itself (never through a link), for listing and deleting.
    EntryOpen OpenChild(const CEntryDirectory& parent, const std::wstring& name);
    // Opens the directory at `path` as an entry of its parent, as OpenChild does.
    EntryOpen OpenAt(const std::wstring& path);

    bool IsOpen() const { return m_handle.IsValid(); }
    HANDLE Handle() const { return m_handle.Get(); }
    const std::wstring& Path() const { return m_path; }
    // The id of the directory its handle holds, taken when it was opened.
    ULONGLONG FileId() const { return m_fileId; }
    // True while the directory found at its path is still the one its handle holds. Under Wine an open
    // relative to the handle goes by the directory's name: once the directory is renamed and something
    // else (a link to the user's folder) is put under its name, such opens reach that instead. The
    // directory is compared by file id, never by name.
    bool IsStillAtItsPath() const;
    // True when the directory opened is a reparse point itself (a junction or link on Windows).
    bool IsReparsePoint() const;

    // The entries, "." and ".." left out; false when the listing failed.
    bool List(std::vector<ListedEntry>* entries) const;
    // Opens the entry `name` itself for deleting and renaming (DELETE, attribute access).
    EntryOpen OpenEntry(const std::wstring& name, ScopedHandle* entry) const;
    // OpenEntry for an entry this directory's listing gave with the id `listedId` (0: the file system
    // keeps none): when the name now leads to another file, `*replaced` is set and nothing is opened.
    // Under Wine a relative open goes by the directory's name, which may lead into another folder by now.
    EntryOpen OpenListedEntry(const std::wstring& name, ULONGLONG listedId, ScopedHandle* entry, bool* replaced) const;
    // Finds out what the entry `name` is with attribute access alone, which a file locked by another
    // program still allows; `reparsePoint` tells whether it opened as a link itself.
    EntryOpen Probe(const std::wstring& name, bool* reparsePoint) const;
    // Marks the directory for deletion through its handle (it must be empty) and closes it; true when
    // it was marked. The handle stays open when it could not be.
    bool DeleteSelf();
    void Close() { m_handle.Reset(); }

private:
    EntryOpen Verify(HANDLE entry, const std::wstring& name) const;

    ScopedHandle m_handle;
    std::wstring m_path, m_finalPath;
    ULONGLONG m_fileId = 0;
};

// The entry at `path` opened itself for deleting and renaming; its parent is opened by path (links on
// the way followed). A short (8.3) name in the path is expanded first.
EntryOpen OpenEntryAt(const std::wstring& path, ScopedHandle* entry);

// The same probe as CEntryDirectory::Probe for the entry at `path`.
EntryOpen ProbeEntryAt(const std::wstring& path, bool* reparsePoint);

// Marks the entry for deletion through its handle (clearing a read-only attribute through it when that
// is what refuses); the name goes when the last handle to it closes. False with GetLastError set.
bool DeleteByHandle(HANDLE entry);
// Renames the entry to the full path `target` on the same volume; an existing `target` is never
// replaced. False with GetLastError set.
bool RenameByHandle(HANDLE entry, const std::wstring& target);
// The id of the open file or directory on its volume (what a listing gives as its FileId). False with
// GetLastError set.
bool FileIdOf(HANDLE entry, ULONGLONG* id);
// True when the entry itself is a reparse point (a link that opened as itself).
bool IsReparsePoint(HANDLE entry);

// Opens the file the program writes at `path` (its log, the product's settings) for `access`, creating
// it when missing and `create` is set. Refuses, with an invalid handle, anything but a plain file that
// is the entry itself and has no other name: a link (followed or not) or a hard link would carry the
// writes to a file that is not the program's. Opened with `share`: without FILE_SHARE_DELETE nobody can
// put something else under the name while the handle is open.
ScopedHandle OpenOwnFile(const std::wstring& path, DWORD access, DWORD share, bool create);
