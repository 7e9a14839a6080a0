#pragma once
#include <string>

// Plain directory-tree helpers without fallbacks, for the program's own temporary files (the product's
// removal, with its fallbacks and guards, is engine/file_remover.h).

// Creates `directory` and any missing parents; true when it exists as a directory afterwards.
bool CreateDirectories(const std::wstring& directory);

// Deletes a file; when that fails, clears its attributes (read-only, hidden, system) and tries once more.
// The last error is the second attempt's.
bool DeleteFileClearingAttributes(const std::wstring& path);

// Deletes `directory` with everything below it (read-only files too; links are removed, not followed).
// True when it is gone.
bool RemoveDirectoryTree(const std::wstring& directory);
