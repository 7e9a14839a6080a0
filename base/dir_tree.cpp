#include "base/dir_tree.h"

#include <windows.h>

#include <vector>

#include "base/entry_handle.h"
#include "base/paths.h"

namespace {

// Deletes what is below the open directory through handles of their own, then the directory itself.
// A link is deleted itself where the platform opens it as itself, and left otherwise.
void RemoveBelow(CEntryDirectory& directory) {
    std::vector<ListedEntry> entries;
    directory.List(&entries);
    for (const ListedEntry& entry : entries) {
        if (entry.IsDirectory() && !entry.IsReparsePoint()) {
            CEntryDirectory sub;
            if (sub.OpenChild(directory, entry.name) != EntryOpen::Itself) continue;
            if (sub.IsReparsePoint())
                sub.DeleteSelf();
            else
                RemoveBelow(sub);
            continue;
        }
        ScopedHandle handle;
        if (directory.OpenEntry(entry.name, &handle) == EntryOpen::Itself) DeleteByHandle(handle.Get());
    }
    directory.DeleteSelf();
}

}  // namespace

bool CreateDirectories(const std::wstring& directory) {
    if (directory.empty()) return false;
    if (Paths::DirectoryExists(directory)) return true;
    std::wstring parent = Paths::ParentDirectory(directory);
    if (!parent.empty() && parent.back() != L':' && !CreateDirectories(parent)) return false;
    return ::CreateDirectoryW(directory.c_str(), nullptr) || Paths::DirectoryExists(directory);
}

bool RemoveDirectoryTree(const std::wstring& directory) {
    if (directory.empty()) return false;
    CEntryDirectory root;
    EntryOpen opened = root.OpenAt(directory);
    if (opened == EntryOpen::Itself) {
        if (root.IsReparsePoint())
            root.DeleteSelf();
        else
            RemoveBelow(root);
    }
    return !Paths::Exists(directory);
}
