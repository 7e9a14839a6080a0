#pragma once
#include <string>

// Which directories the kill steps may terminate processes in. A running program is not a file: a wrong
// installation directory (a parent, a system folder) would take system services and the user's programs
// with it, so the kill steps are held to the deletion guard and more.

// True when no process below `directory` may be killed: the deletion guard refuses it
// (IsProtectedDirectory), or a protected folder (the Windows and system folders, the Program Files
// folders, the profiles folder, the user's profile and shell folders, the temporary directory) lies
// below it. Compared on full, long-name, upper-case paths, and again on the real path behind a link.
bool IsRefusedKillDirectory(const std::wstring& directory);

// True when `imagePath` lies below `directory`: the match ends at a path separator, so a process in a
// sibling "<directory> Backup" is not below "<directory>". Both texts are compared without regard to case.
bool IsBelowDirectory(const std::wstring& imagePath, const std::wstring& directory);
