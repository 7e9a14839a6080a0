#pragma once
#include <string>

// Limits that keep the removal (and the closing of programs by folder) inside the product, whatever
// the registry or the command line says.

// True for a directory no removal may start from and no kill by folder may aim at: a path that is not
// absolute, a drive or share root, a device or volume namespace path; one of the system's or the
// users' folders (Windows and system directories, the Program Files and Common Files folders, the
// profiles folder, the user's profile, data, desktop, documents, start-menu and startup folders, the
// machine-wide data, desktop, documents and start-menu folders, the temporary directory); any folder
// that holds one of them; and anything inside the Windows directory or inside the "Microsoft" folder
// of the per-user or machine-wide data folders, except a product's own folder in a programs menu.
// Compared on the full path without regard to case, trailing separators, the "\\?\" prefix or short
// names, and again on the real path when the directory is reached through a junction or link.
bool IsProtectedDirectory(const std::wstring& directory);

// True when `path` lies strictly below `directory`, compared as IsProtectedDirectory compares (a
// match ends at a path separator: "C:\Korvelia Backup" is not below "C:\Korvelia").
bool IsInsideDirectory(const std::wstring& path, const std::wstring& directory);

// True when a folder between `directory` and `path` (below `directory`) is a junction or link, so
// that `path` leads outside the directory although its text does not.
bool PassesThroughLink(const std::wstring& directory, const std::wstring& path);

// Joins a file-list name below `directory`. Refuses (empty result) a name that is absolute, names a
// drive or stream (":"), or leads out of `directory` through "..".
std::wstring JoinInside(const std::wstring& directory, const std::wstring& name);
