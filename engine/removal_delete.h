#pragma once
#include <string>

#include "engine/removal_types.h"

// The deletes shared by the removal operations, for callers that already know what the path is.

// True for a junction, symbolic link or other reparse point.
bool IsLinkPath(const std::wstring& path);
// Removes a link itself, never what it points at (RemoveDirectoryW for a directory link, DeleteFileW
// for a file link). A link that will not go is logged and left, and nothing behind it is touched: it
// is never collected, moved or scheduled. True when it is gone.
bool RemoveLink(const std::wstring& path, bool isDirectory);
// True when `directory` or anything below it (links are not followed) is a link; `link` receives the
// first one found. Trees that hold a link never go to the shell delete or to a move.
bool TreeHoldsLink(const std::wstring& directory, std::wstring* link);

// Deletes a file (attributes reset on the second try), logging "DeleteFile:%s suceesss"; collects it
// when it stays. True when it is gone.
bool DeleteFileOrCollect(const std::wstring& path, UndeletableList& list);
// Removes a directory: a link is removed itself (RemoveLink); anything else is removed directly when
// empty and through the shell otherwise. Collects a directory (never a link) when it stays. True
// when it is gone.
bool DeleteDirectoryOrCollect(const std::wstring& path, bool isLink, UndeletableList& list);
// Collecting removal of everything below `directory` (links removed, not followed), then of the
// directory itself; `perFile` runs after each file.
void CollectTreeBelow(const std::wstring& directory, UndeletableList& list, const FileProgress& perFile);
