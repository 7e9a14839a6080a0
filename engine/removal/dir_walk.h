#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/entry_handle.h"
#include "base/paths.h"

// One entry of a directory listing ("." and ".." left out), with the open directory that holds it: the
// entry is opened, checked and deleted relative to that directory's handle (engine/removal/removal_delete.h).
struct DirEntry {
    const CEntryDirectory& directory;
    const std::wstring& name;
    std::wstring path;
    DWORD attributes;
    ULONGLONG fileId = 0;  // as listed: what opening the name must reach

    bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // Listed as a junction or link. Wine lists a host's link to a file as a plain file: only opening
    // it tells (RemoveEntry does).
    bool IsLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
    // Listed as a directory whose contents belong to it (not a link to somewhere else).
    bool IsRealDirectory() const { return IsDirectory() && !IsLink(); }
};

// Calls `visit(const DirEntry&)` for each entry of the open `directory`. The listing is taken whole
// before the first visit, so that the visits may delete what they are given.
template <typename Visit>
void ForEachEntry(const CEntryDirectory& directory, Visit visit) {
    std::vector<ListedEntry> entries;
    directory.List(&entries);
    for (const ListedEntry& entry : entries)
        visit(
            DirEntry{directory, entry.name, Paths::Join(directory.Path(), entry.name), entry.attributes, entry.fileId});
}
