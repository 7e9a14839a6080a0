#pragma once
#include <windows.h>

#include <string>

#include "engine/removal/install_directory.h"

// Puts an installed product back in working order: its desktop and programs-menu shortcuts, its
// uninstall entry and its autorun. The product's files are not touched. Two brandings share one
// installation layout; the App Paths value "ProductName" tells them apart. Runs on a thread with COM.
class CProductRestore {
public:
    // For the product in `installDir` (which outlives this object); reads the branding from the
    // product's App Paths key.
    explicit CProductRestore(const CInstallDirectory& installDir);
    CProductRestore(const CProductRestore&) = delete;
    CProductRestore& operator=(const CProductRestore&) = delete;

    // Replaces the shortcuts of both brandings by the installed branding's, then writes the uninstall
    // entry when every shortcut was made.
    void RestoreProduct();
    // Sets the INI autorun flag and the autorun of "vorizar.exe" (a logon task, else a `Run` value).
    BOOL EnableAutorun();
    // Starts "vorizar.exe" from the installation directory; true when it started.
    bool StartAutorunProgram();

    bool IsVantelle() const { return m_vantelle; }

private:
    const CInstallDirectory& m_installDir;
    bool m_vantelle = false;
};
