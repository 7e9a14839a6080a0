#pragma once
#include <string>
#include <vector>

// Moving a locked file or directory out of the way under a fresh name, so that its old place can be
// freed now and the renamed copy deleted at the restart.

// Moves a file or directory aside (the temporary directory on the Windows drive, a hidden "X:\.temp"
// on another drive) under a fresh "{GUID}.tmp" name; `newPath` receives the new full path. Refuses
// (logged, false) a link, a tree holding one, and a directory holding an entry scheduled for the
// restart at its own path. The move is a rename through a handle checked to be the entry itself, so it
// never copies. `carried` (optional) receives the new paths of the entries that went along inside a
// directory.
bool CutToTemp(const std::wstring& path, std::wstring* newPath, std::vector<std::wstring>* carried = nullptr);
