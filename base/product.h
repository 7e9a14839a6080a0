#pragma once

// Constants of the installed product shared by start-up, the relaunch, the instance guard and the engine.
namespace Product {

constexpr wchar_t kId[] = L"korvel";
constexpr wchar_t kAppPathsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orbwpapp.exe";
// Sub-keys of the App Paths key: the helper lists and the list of files the product adds at run time.
constexpr wchar_t kRunListKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orbwpapp.exe\\run_list";
constexpr wchar_t kFilePeKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orbwpapp.exe\\file_pe";
constexpr wchar_t kFileListKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orbwpapp.exe\\file_list";
// The product's per-user settings (HKCU): the channel "pid" among them.
constexpr wchar_t kSettingsKey[] = L"Software\\OrbWallPaper";
constexpr wchar_t kInstallDirValue[] = L"path";
constexpr wchar_t kMainProgram[] = L"qalmex.exe";
constexpr wchar_t kUninstaller[] = L"Uninstall.exe";
// The uninstaller's name in older installations.
constexpr wchar_t kOldUninstaller[] = L"Zadizivi.exe";
constexpr wchar_t kLogFileName[] = L"korvel_uninst.log";
constexpr wchar_t kSetupConfigType[] = L"SETUPCONFIG";
constexpr int kSetupConfigId = 209;
constexpr wchar_t kSetupConfigFile[] = L"korvel.zyrprj";
constexpr wchar_t kStartupFailureKey[] = L"{062979D6-583B-118c-B229-2E85D8C1D67B}";
constexpr wchar_t kDownloadPage[] = L"https://download.korvelia.com/korvel/Orbwallpaper_qalm.exe";
// The wizard's main window, and what a second installer or uninstaller that finds it posts to it
// (WM_USER + 0x1000) so that it comes forward.
constexpr wchar_t kMainWindowClass[] = L"OrbWallPaperSetupMainWnd";
constexpr unsigned int kSecondInstancePoke = 0x1400;
constexpr wchar_t kInstanceMutex[] = L"OrbWallPaperInstaller";
constexpr int kInstallDirChars = 260;
// The product's entry in the list of installed programs (HKLM, 32-bit view).
constexpr wchar_t kUninstallEntryKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbwpapp";
// The name of the product's logon task and of its `Run` values.
constexpr wchar_t kAutorunName[] = L"Orbwp-srv";
// Where the product's autorun values (HKCU and HKLM) and the restart's batch (HKLM) are written.
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// The product's services: three go before its files, the last one after them.
constexpr const wchar_t* kServicesBeforeFiles[] = {L"TessmarLock", L"TessmarLockWp", L"DazuzaviRovuverUz"};
constexpr wchar_t kServiceAfterFiles[] = L"DerurorudizoVE";

}  // namespace Product
