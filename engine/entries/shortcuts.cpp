#include "engine/entries/shortcuts.h"

#include <shlobj.h>

#include "base/paths.h"
#include "base/product.h"
#include "base/scoped.h"
#include "engine/removal/file_remover.h"

namespace {

std::wstring ShortPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    DWORD chars = GetShortPathNameW(path.c_str(), buffer, ARRAYSIZE(buffer));
    return chars > 0 && chars < ARRAYSIZE(buffer) ? buffer : path;
}

}  // namespace

const wchar_t* const kDesktopShortcutNames[3] = {L"Orb壁纸.lnk", L"Korvelia.lnk", L"KorveliaLite.lnk"};

BOOL CreateShortcut(const std::wstring& target, const std::wstring& arguments, const std::wstring& shortcutPath,
                    const std::wstring& iconPath, int iconIndex, bool notify) {
    if (!Paths::FileExists(target)) return FALSE;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.ReceiveVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())))
        return FALSE;
    link->SetPath(target.c_str());
    if (!arguments.empty()) link->SetArguments(arguments.c_str());
    link->SetShowCmd(SW_SHOW);
    link->SetWorkingDirectory(Paths::ParentDirectory(target).c_str());
    if (iconIndex >= 0) link->SetIconLocation(ShortPath(iconPath).c_str(), iconIndex);
    if (FAILED(file->Save(shortcutPath.c_str(), TRUE))) return FALSE;
    if (notify) {
        PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 42, 0);
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
    }
    return TRUE;
}

bool CreateBrandingShortcuts(const CInstallDirectory& installDir, const BrandingShortcuts& shortcuts) {
    const std::wstring mainProgram = Paths::Join(installDir.Path(), Product::kMainProgram);
    const std::wstring desktop = Paths::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY, true);
    const std::wstring programs = Paths::ShellFolder(CSIDL_COMMON_PROGRAMS, true);
    if (desktop.empty() || programs.empty()) return false;
    if (!CreateShortcut(mainProgram, L"", Paths::Join(desktop, shortcuts.desktopShortcut), mainProgram,
                        shortcuts.iconIndex, false))
        return false;
    const std::wstring folder = Paths::Join(programs, shortcuts.programsFolder);
    if (!Paths::DirectoryExists(folder)) SHCreateDirectory(nullptr, folder.c_str());
    if (!CreateShortcut(mainProgram, L"", Paths::Join(folder, shortcuts.programShortcut), mainProgram,
                        shortcuts.iconIndex, false))
        return false;
    const std::wstring uninstaller = Paths::Join(installDir.Path(), Product::kUninstaller);
    return CreateShortcut(uninstaller, L"", Paths::Join(folder, shortcuts.uninstallShortcut), uninstaller, 0, true);
}

void RemoveProgramsFolders(int csidl, bool removeEmptyParent) {
    const std::wstring programs = Paths::ShellFolder(csidl, true);
    if (programs.empty()) return;
    for (const wchar_t* folder : {kVantelleProgramsFolder, kOrbProgramsFolder}) {
        const std::wstring path = Paths::Join(programs, folder);
        if (Paths::DirectoryExists(path)) RemoveTree(path);
    }
    if (removeEmptyParent) RemoveDirectoryW(Paths::Join(programs, kOrbProgramsParent).c_str());
}

void RemoveDesktopShortcuts() {
    for (int csidl : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY}) {
        const std::wstring desktop = Paths::ShellFolder(csidl, true);
        if (desktop.empty()) continue;
        for (const wchar_t* name : kDesktopShortcutNames) {
            const std::wstring path = Paths::Join(desktop, name);
            if (Paths::FileExists(path)) DeleteFileOrScheduleAside(path);
        }
    }
}

void RemoveStartMenuFolders() { RemoveProgramsFolders(CSIDL_COMMON_PROGRAMS, false); }
