#pragma once
#include <windows.h>

#include <string>

#include "engine/removal/install_directory.h"

// The product's shortcuts outside its installation directory: desktop shortcuts (common and per-user)
// and its folders in the programs menu. The uninstall removes those of both brandings; the restore run
// makes the installed branding's again (creating a shortcut needs COM on the calling thread).

// The desktop shortcut names of both brandings, in the order they are removed.
extern const wchar_t* const kDesktopShortcutNames[3];
// The programs-menu folders of both brandings, relative to a programs menu.
constexpr wchar_t kVantelleProgramsFolder[] = L"Korvelia";
constexpr wchar_t kOrbProgramsFolder[] = L"Orb安全中心\\Orb壁纸";
constexpr wchar_t kOrbProgramsParent[] = L"Orb安全中心";

// --- Creation ---------------------------------------------------------------------------------

// A shell link at `shortcutPath` to an existing `target`, working in the target's directory; the
// icon is taken from `iconPath` at `iconIndex` unless the index is negative. `notify` tells the
// shell that its icons changed.
BOOL CreateShortcut(const std::wstring& target, const std::wstring& arguments, const std::wstring& shortcutPath,
                    const std::wstring& iconPath, int iconIndex, bool notify);

// One branding's shortcuts to the main program (with the icon at `iconIndex` of its own icons): one
// on the common desktop and one in its folder of the common programs menu, next to the uninstaller's.
struct BrandingShortcuts {
    std::wstring desktopShortcut;
    const wchar_t* programsFolder = nullptr;
    const wchar_t* programShortcut = nullptr;
    const wchar_t* uninstallShortcut = nullptr;
    int iconIndex = 0;
};
// Creates them for the product installed in `installDir`, in that order (the folder when it is
// missing), stopping at the first failure; true when every shortcut was made.
bool CreateBrandingShortcuts(const CInstallDirectory& installDir, const BrandingShortcuts& shortcuts);

// --- Removal ----------------------------------------------------------------------------------

// Removes both brandings' folders from the programs menu `csidl`; with `removeEmptyParent`, also the
// shared parent folder when nothing else is left in it.
void RemoveProgramsFolders(int csidl, bool removeEmptyParent);

// The engine's steps: both brandings' desktop shortcuts, common and per-user; the common programs menu.
void RemoveDesktopShortcuts();
void RemoveStartMenuFolders();
