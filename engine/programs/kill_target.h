#pragma once
#include <string>

class IUninstallRootDirList;

// Which processes the closing steps may ask to quit or terminate. The directory itself must first pass the
// deletion guard (IsProtectedDirectory, engine/removal/removal_guard.h): a wrong installation directory (a parent, a
// system folder) would take system services and the user's programs with it. Inside an accepted directory
// only the product's programs go: other people's programs there (another vendor's folder, the user's own
// tools when the product was installed into one of the user's folders) may hold unsaved work.

// True when `imagePath` lies below `directory`: the match ends at a path separator, so a process in a
// sibling "<directory> Backup" is not below "<directory>". Both texts are compared without regard to case.
bool IsBelowDirectory(const std::wstring& imagePath, const std::wstring& directory);

// The product's programs below one folder (canonicalised here, Paths::CanonicalPath): the proven
// installation directory's path (CInstallDirectory), or the folder a kill by folder (KillMultiProcesses)
// was given and has checked itself.
class CProductPrograms {
public:
    // `rootList` (may be null: then only signatures count) names the product's top-level entries.
    CProductPrograms(const std::wstring& directory, const IUninstallRootDirList* rootList);

    const std::wstring& Directory() const { return m_directory; }
    // `image` (canonical) lies below the installation directory.
    bool IsInside(const std::wstring& image) const;
    // `image` (canonical) lies in one of the product's top-level entries of the installation directory, or
    // is signed by an accepted publisher wherever it lies.
    bool IsProductImage(const std::wstring& image) const;

private:
    std::wstring m_directory;
    const IUninstallRootDirList* m_rootList;
};
