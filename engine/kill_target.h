#pragma once
#include <string>

// Which directories the kill steps may terminate processes in. A running program is not a file: a wrong
// installation directory (a parent, a system folder) would take system services and the user's programs
// with it, so the kill steps are held to the deletion guard.

// True when no process below `directory` may be killed: exactly the directories the deletion guard
// refuses (IsProtectedDirectory: the system's and users' folders, any folder holding one, roots and
// device paths, also when reached through a link).
bool IsRefusedKillDirectory(const std::wstring& directory);

// True when `imagePath` lies below `directory`: the match ends at a path separator, so a process in a
// sibling "<directory> Backup" is not below "<directory>". Both texts are compared without regard to case.
bool IsBelowDirectory(const std::wstring& imagePath, const std::wstring& directory);
