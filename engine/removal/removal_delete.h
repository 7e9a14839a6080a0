#pragma once
#include <string>
#include <vector>

#include "base/entry_handle.h"
#include "engine/removal/removal_types.h"

struct DirEntry;

// The deletes shared by the removal operations. Every entry is opened itself (never what a link leads
// to), checked to be the entry and deleted through that same handle (base/entry_handle.h): a link is
// removed as a link where the platform opens links themselves, and otherwise left with its target
// untouched: logged "link %s cannot be removed, left as it is, error=%d", reported failed, and never
// collected, moved or scheduled.

// What removing one entry did.
enum class Removal {
    Removed,   // marked for deletion through its own handle (the name goes with the last handle to it)
    Missing,   // not there
    LinkLeft,  // a link the platform would follow: left, logged and reported
    Failed,    // still there; GetLastError says why
};

// Removes the file or link `name` of the open `directory` (`path` is its full path, for the log).
Removal RemoveEntry(const CEntryDirectory& directory, const std::wstring& name, const std::wstring& path);
// The same for the entry at `path`, reached through its parent's path.
Removal RemoveEntryAt(const std::wstring& path);
// RemoveEntryAt, and the path reported removed once its name is gone.
Removal RemoveReportedAt(const std::wstring& path);
// True when `path` is a link: listed as a reparse point, or opening it reaches something else.
bool IsLinkPath(const std::wstring& path);
// True when an entry below `directory` that its listing shows cannot be opened by its name (a name
// Windows cannot spell, a pipe or socket made from a Unix side); `entry` receives the first one. Such
// a tree stays where it is: neither the shell nor the restart could remove what is in it.
bool TreeHoldsUnreachable(const std::wstring& directory, std::wstring* entry);
// Logs and reports a link that stays as it is.
void LeaveLink(const std::wstring& path, int error);
// True when `directory` or anything below it is a link, files included (every entry is opened and
// checked); `link` receives the first one found. Trees that hold a link never go to the shell delete
// or to a move. `entries`, when given, receives every path below the directory.
bool TreeHoldsLink(const std::wstring& directory, std::wstring* link, std::vector<std::wstring>* entries = nullptr);

// The entries a walk deleted in one directory. They are reported removed once their names are gone: a
// name stays while another program holds the file open, and then goes wherever its folder goes.
class CDeletedEntries {
public:
    void Add(std::wstring path) { m_paths.push_back(std::move(path)); }
    // Removes the emptied `directory` through its handle; on success every deleted entry and the
    // directory are reported removed. Otherwise those of the deleted entries that are no longer listed
    // are, and the directory is closed for the fallbacks that work on its path.
    bool RemoveDirectory(CEntryDirectory& directory);
    // The directory went by a fallback: what was left of the deleted entries went with it.
    void ReportRest();

private:
    std::vector<std::wstring> m_paths;
};

// What opening a subdirectory of a walk found.
enum class Subdirectory {
    Walk,      // `sub` is open for walking into it
    Handled,   // gone, or a link removed itself (added to the deleted entries)
    LinkLeft,  // a link that stays as it is: logged and reported
    Failed,    // there, but it could not be opened; GetLastError says why
};
// Opens the subdirectory `entry` of a walk itself, never through a link.
Subdirectory EnterSubdirectory(const DirEntry& entry, CEntryDirectory& sub, CDeletedEntries& deleted);

// Collecting removal of everything below the open `directory` (links removed themselves or left, never
// followed), then of the directory itself through its handle; what only another program's use keeps is
// appended to `list` (a directory not emptied too); `perFile` runs after each file. Nothing goes to the
// shell delete, which works on paths. Each batch of files starts only while the directory at its path is
// still the one listed, and each file and subdirectory is deleted or walked only when it is the one
// listed (by file id): in a folder replaced under the walk (renamed, a link put under its name) nothing
// more is deleted, and what stays is refused, never collected: logged, reported failed, and the run's
// summary no longer says "completed". A directory that holds what stays as it is (a link, a refused or
// failed entry) stays with it, reported failed.
void CollectTreeBelow(CEntryDirectory& directory, UndeletableList& list, const FileProgress& perFile);
// Deletes a directory tree through the shell, silently, without the recycle bin; no result. Refuses a
// protected directory and a tree that holds a link (the shell follows links).
void ShellDeleteTree(const std::wstring& path);
