#pragma once
#include <string>

#include "engine/removal/install_directory.h"

// The product's entry in the system's list of installed programs (HKLM, 32-bit view): the restore run
// writes it, the uninstall deletes it (key Product::kUninstallEntryKey).

// Writes the entry of the product installed in `installDir`: `displayIcon`, `displayVersion`, the
// location and the uninstaller in it; the name, publisher and link are empty texts.
void WriteUninstallEntry(const CInstallDirectory& installDir, const std::wstring& displayIcon,
                         const std::wstring& displayVersion);
// Deletes the whole key (the engine's step).
int RemoveUninstallEntry();
