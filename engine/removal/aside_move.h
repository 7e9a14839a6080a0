#pragma once
#include <string>
#include <vector>

// Moving a locked file or directory out of the way under a fresh name, so that its old place can be
// freed now and the renamed copy deleted at the restart.

// Moves a file or directory aside (the temporary directory on the Windows drive, "X:\.temp" on another
// drive: created hidden when missing, used as it is when it is a real folder, and never when the name
// is a file or a link) under a fresh "{GUID}.tmp" name; `newPath` receives the new full path. Refuses
// (logged, false) a link, a tree holding one, a tree holding an entry that cannot be opened by its name
// (which would stay in the moved folder for good), and a directory holding an entry scheduled for the
// restart at its own path. The move is a rename through a handle checked to be the entry itself, so it
// never copies. `carried` (optional) receives the new paths of the entries that went along inside a
// directory.
bool CutToTemp(const std::wstring& path, std::wstring* newPath, std::vector<std::wstring>* carried = nullptr);

// The "X:\.temp" folders this run created that still are those folders (the same file id on the same
// volume, opened itself, not through a link); the others are logged. Only these are ever scheduled for
// the restart: a ".temp" that a user had, file or folder, is theirs.
std::vector<std::wstring> AsideFoldersMadeByThisRun();
