#pragma once
#include <string>

// Whether the installation directory that the registry names is the product's. The registry value is
// only a hint: a wrong or planted one (a parent folder, a system folder, a folder without the product)
// must not lead the uninstaller to close, kill or delete anything there.

// True when `installDir` exists, is no protected folder and holds none (IsProtectedDirectory,
// engine/removal/removal_guard.h), and either is `firstStartDir` (the directory the first start ran from; empty when
// unknown) or holds a program of the product whose signature verifies.
bool IsProductInstallDirectory(const std::wstring& installDir, const std::wstring& firstStartDir);
