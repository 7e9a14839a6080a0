#pragma once
#include <string>

// Which processes the kill steps may terminate. The directory itself must first pass the deletion guard
// (IsProtectedDirectory, engine/removal_guard.h): a wrong installation directory (a parent, a system
// folder) would take system services and the user's programs with it.

// True when `imagePath` lies below `directory`: the match ends at a path separator, so a process in a
// sibling "<directory> Backup" is not below "<directory>". Both texts are compared without regard to case.
bool IsBelowDirectory(const std::wstring& imagePath, const std::wstring& directory);
