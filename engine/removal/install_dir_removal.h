#pragma once
#include <string>

#include "engine/removal/install_directory.h"
#include "engine/removal/removal_types.h"

class IUninstallRootDirList;

// The removal of the installation directory: only the product's own top-level entries, and the extra
// files that the product's registry file lists name. The directory was proven by start-up (no protected
// folder, no link); below it the removal never follows a link and records what it does in RunReport().

// Only the top-level entries of the installation directory that `rootList` names (case-insensitive)
// or that carry an accepted signature belong to the product; everything below a kept directory does.
// A null `rootList` keeps only signed files. Other entries are logged "File NOT exists in xml: %s".

// Sets `count` to the number of files DeleteInstallDirFiles will handle; false (count untouched) when
// the directory's path is too long for the removal or it cannot be listed.
bool CountInstallDirFiles(const CInstallDirectory& directory, const IUninstallRootDirList* rootList, int* count);
// Deletes the product's entries, collecting what stays into `list`; `perFile` runs after each file
// handled below a kept directory and after each deleted top-level file. Then removes the directory
// itself when it is empty.
void DeleteInstallDirFiles(const CInstallDirectory& directory, const IUninstallRootDirList* rootList,
                           UndeletableList& list, const FileProgress& perFile);
// Lists, through the folders' own handles, what is left below `directory` after the removal, whatever
// its name (names Windows cannot spell, pipes and sockets made from a Unix side included): every entry
// that no list of RunReport() names yet is logged "left in the installation: %s" and reported failed.
// Folders are reported only when empty; what is inside the others says why they stay.
void ReportInstallDirLeftovers(const CInstallDirectory& directory);
// Removes every file with `extension` (".tmp") below the product's own top-level entries (the same
// rule as DeleteInstallDirFiles, without its log line), moving aside and scheduling what is locked; the
// other entries of the directory and everything below them are never touched.
void DeleteInstallDirFilesByExtension(const CInstallDirectory& directory, const IUninstallRootDirList* rootList,
                                      const std::wstring& extension);
// Deletes the entries that the value names of HKLM\`subKey` name below `directory` (the values
// themselves are left alone). A name that is absolute or leads outside the directory is refused.
void DeleteRegistryListedFiles(const CInstallDirectory& directory, const std::wstring& subKey, UndeletableList& list);
