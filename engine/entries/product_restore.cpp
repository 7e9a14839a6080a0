#include "engine/entries/product_restore.h"

#include <shlobj.h>

#include "base/paths.h"
#include "base/registry.h"
#include "base/product.h"
#include "base/scoped.h"
#include "base/sysinfo.h"
#include "engine/entries/autorun.h"
#include "engine/entries/shortcuts.h"
#include "engine/entries/uninstall_entry.h"

namespace {

using Product::kSettingsKey;
constexpr wchar_t kVantelle[] = L"vantelle";
constexpr wchar_t kLiteChannel[] = L"paperLite";
constexpr wchar_t kAutorunProgram[] = L"vorizar.exe";
constexpr int kAutorunDelaySeconds = 60;

bool ReadsVantelle() {
    std::wstring name;
    return Registry::ReadString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, L"ProductName", &name) &&
           _wcsicmp(name.c_str(), kVantelle) == 0;
}

bool IsLiteChannel() {
    std::wstring channel;
    return Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, L"pid", &channel) &&
           _wcsicmp(channel.c_str(), kLiteChannel) == 0;
}

// What the restore makes for one branding: its shortcuts and the uninstall entry's icon.
struct Branding {
    BrandingShortcuts shortcuts;
    std::wstring displayIcon;
};

Branding BrandingFor(bool vantelle, const std::wstring& installDir) {
    Branding branding;
    if (vantelle) {
        branding.shortcuts = {IsLiteChannel() ? L"KorveliaLite.lnk" : L"Korvelia.lnk", kVantelleProgramsFolder,
                              L"Korvelia.lnk", L"卸载Korvelia.lnk", 1};
        branding.displayIcon = Paths::Join(installDir, L"Utils\\vantelle.ico");
    } else {
        branding.shortcuts = {L"Orb壁纸.lnk", kOrbProgramsFolder, L"Orb壁纸.lnk", L"卸载Orb壁纸.lnk", 0};
    }
    return branding;
}

}  // namespace

CProductRestore::CProductRestore(const CInstallDirectory& installDir) : m_installDir(installDir) {
    m_vantelle = ReadsVantelle();
}

void CProductRestore::RestoreProduct() {
    RemoveDesktopShortcuts();
    RemoveProgramsFolders(CSIDL_COMMON_PROGRAMS, true);
    RemoveProgramsFolders(CSIDL_PROGRAMS, true);

    m_vantelle = ReadsVantelle();
    const Branding branding = BrandingFor(m_vantelle, m_installDir.Path());
    if (CreateBrandingShortcuts(m_installDir, branding.shortcuts))
        WriteUninstallEntry(m_installDir, branding.displayIcon,
                            GetFixedFileVersionText(Paths::Join(m_installDir.Path(), Product::kMainProgram)));
}

BOOL CProductRestore::EnableAutorun() {
    SetAutorunIniFlag(m_installDir, L"1");
    return SetAutorun(true, Paths::Join(m_installDir.Path(), kAutorunProgram), L"", L"", kAutorunDelaySeconds);
}

bool CProductRestore::StartAutorunProgram() {
    const std::wstring program = Paths::Join(m_installDir.Path(), kAutorunProgram);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        m_installDir.Path().c_str(), &startup, &process))
        return false;
    ScopedHandle thread(process.hThread), started(process.hProcess);  // not waited for
    return true;
}
