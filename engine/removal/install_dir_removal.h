#pragma once
#include <string>

#include "engine/removal/removal_types.h"

class IUninstallRootDirList;

// The removal of the installation directory: only the product's own top-level entries, and the extra
// files that the product's registry file lists name. Like the operations of engine/removal/file_remover.h,
// it refuses a protected directory, never follows a link and records what it does in RunReport().

// Only the top-level entries of the installation directory that `rootList` names (case-insensitive)
// or that carry an accepted signature belong to the product; everything below a kept directory does.
// A null `rootList` keeps only signed files. Other entries are logged "File NOT exists in xml: %s".

// Sets `count` to the number of files DeleteInstallDirFiles will handle; false (count untouched) for
// an unusable or protected directory.
bool CountInstallDirFiles(const std::wstring& directory, const IUninstallRootDirList* rootList, int* count);
// Deletes the product's entries, collecting what stays into `list`; `perFile` runs after each file
// handled below a kept directory and after each deleted top-level file. Then removes the directory
// itself when it is empty.
void DeleteInstallDirFiles(const std::wstring& directory, const IUninstallRootDirList* rootList, UndeletableList& list,
                           const FileProgress& perFile);
// Lists, through the folders' own handles, what is left below `directory` after the removal, whatever
// its name (names Windows cannot spell, pipes and sockets made from a Unix side included): every entry
// that no list of RunReport() names yet is logged "left in the installation: %s" and reported failed.
// Folders are reported only when empty; what is inside the others says why they stay.
void ReportInstallDirLeftovers(const std::wstring& directory);
// Removes every file with `extension` (".tmp") below the product's own top-level entries (the same
// rule as DeleteInstallDirFiles, without its log line), moving aside and scheduling what is locked; the
// other entries of the directory and everything below them are never touched.
void DeleteInstallDirFilesByExtension(const std::wstring& directory, const IUninstallRootDirList* rootList,
                                      const std::wstring& extension);
// Deletes the entries that the value names of HKLM\`subKey` name below `directory` (the values
// themselves are left alone). A name that is absolute or leads outside the directory is refused.
void DeleteRegistryListedFiles(const std::wstring& directory, const std::wstring& subKey, UndeletableList& list);
