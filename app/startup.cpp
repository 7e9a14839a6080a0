#include "app/startup.h"

#include <windows.h>
#include <commctrl.h>
#include <locale.h>
#include <shellapi.h>

#include <optional>

#include "app/caller_token.h"
#include "app/command_parser.h"
#include "app/instance_mutex.h"
#include "base/product.h"
#include "app/relaunch.h"
#include "app/relaunch_folder.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/registry.h"
#include "base/scoped.h"
#include "engine/entries/product_restore.h"
#include "engine/removal/install_directory.h"
#include "engine/removal/run_report.h"
#include "engine/uninstall_task_factory.h"
#include "net/netlib_binding.h"
#include "net/statistic.h"
#include "net/uninstall_config.h"
#include "net/web_link.h"
#include "ui/toolkit/ui_resources.h"
#include "ui/windows/main_wnd.h"
#include "ui/windows/message_box.h"

namespace {

constexpr wchar_t kDamagedText[] = L"卸载程序已被破坏，请重新下载安装后再进行卸载";
constexpr wchar_t k7ZipDamagedText[] = L"7z.dll文件破坏，请重新下载安装后进行卸载";
constexpr wchar_t kAlreadyRunningText[] = L"安装或卸载程序已经在运行,点击“确定”退出";
constexpr DWORD kFailureWaitMs = 3000;
// A first start asked for result codes waits this long for its copy: an interactive wizard waits for
// its user, a silent run at most for the engine's 20 minutes.
constexpr DWORD kCopyWaitMs = 60 * 60 * 1000;

// Process preparation that every road needs: COM first (released again at the end), common controls
// and the locale.
class ProcessEnvironment {
public:
    explicit ProcessEnvironment(HINSTANCE instance) {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        // Also decides the code page of the log file.
        setlocale(LC_ALL, "chs");
    }
    ProcessEnvironment(const ProcessEnvironment&) = delete;
    ProcessEnvironment& operator=(const ProcessEnvironment&) = delete;

private:
    ScopedCom m_com;
};

// As registered: only CInstallDirectory::Prove turns it into a directory the engine works in.
bool ReadInstallDirectory(std::wstring* dir) {
    return Registry::ReadString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, dir,
                                Product::kInstallDirChars - 1);
}

// The run goes on without the library (reports then go out as far as they can), but the log says so.
void LoadSharedNetworkLibrary() {
    CNetLibBinding* binding = SharedNetLib();
    std::wstring path = SharedNetLibPath();
    if (!binding || !binding->Load(path)) Log(L"network library not loaded: %s, going on without it", path.c_str());
}

// The reporter learns the product and, when the product is registered, the version of its main program.
void PrepareStatistics() {
    CStatistic* statistics = Statistics();
    if (!statistics) return;
    statistics->SetType(Product::kId);
    std::wstring installDir;
    if (ReadInstallDirectory(&installDir) && Paths::DirectoryExists(installDir))
        statistics->SetMainProgram(Paths::Join(installDir, Product::kMainProgram).c_str());
}

void Report(const wchar_t* action, const wchar_t* extra = nullptr) {
    if (CStatistic* statistics = Statistics()) statistics->Report(action, extra, 0);
}

// A start-up failure goes out as "unist_init_fail"; the caller then waits so the report can leave.
void ReportStartupFailure(const std::wstring& reason) {
    Report(L"unist_init_fail", (L"&" + std::wstring(Product::kStartupFailureKey) + L"=" + reason).c_str());
}

// The temporary copy removes what the relaunch put into its folder; what is in use is scheduled for the
// restart. A copy started from anywhere else (by hand, from a build folder, from a folder that only looks
// like a relaunch folder) leaves its directory alone.
void RemoveOwnDirectory() { RemoveRelaunchFolder(Paths::ModuleDirectory()); }

// The first-start road: continue from a temporary copy so the installation directory can go entirely.
// A copy that already runs from a relaunch folder never relaunches again: without its
// "/READYUNINSTALL" something went wrong with its command line, and another copy would do the same.
// Relaunch folders that earlier runs left behind (a killed copy) go first. The started copy's process
// comes back in `copy` when result codes are asked for: the first start ends with the copy's code.
void RunFirstStartRoad(const CCommandParser& parser, ScopedHandle* copy) {
    if (IsOwnRelaunchFolder(Paths::ModuleDirectory())) {
        Log(L"started from a temporary copy without /READYUNINSTALL, no relaunch, exit");
        RunReport().SetFailed();
        RemoveOwnDirectory();
        return;
    }
    SweepOldRelaunchFolders();
    PrepareStatistics();
    if (!RelaunchFromTempCopy(parser.Arguments(), parser.WantsResultCodes() ? copy : nullptr)) {
        RunReport().SetFailed();
        ShowDamagedPrompt();
    } else {
        RunReport().SetHandedOver();  // the copy writes the run summary
    }
}

// Called once the instance guard is released, which the copy needs for itself.
int WaitForCopyExitCode(const ScopedHandle& copy) {
    DWORD code = 0;
    if (WaitForSingleObject(copy.Get(), kCopyWaitMs) != WAIT_OBJECT_0) {
        Log(L"relaunch: the copy did not end within %lu minutes, exit code %d", kCopyWaitMs / 60000, kExitFatalError);
        return kExitFatalError;
    }
    if (!GetExitCodeProcess(copy.Get(), &code)) return kExitFatalError;
    const int relayed = RelayedExitCode(code);
    Log(L"relaunch: the copy ended with %lu, exit code %d", code, relayed);
    return relayed;
}

// The restore road: shortcuts, uninstall entry and autorun back, then the product's tray program.
void RunRestoreRoad(const CInstallDirectory& installDir) {
    CProductRestore restore(installDir);
    restore.RestoreProduct();
    restore.EnableAutorun();
    restore.StartAutorunProgram();
}

// 0 unless "/RESULTCODES" asks for the code of how the run ended. A first start that handed over
// without a handle of its copy cannot know how the run ends.
int ExitCode(const CCommandParser& parser) {
    if (!parser.WantsResultCodes()) return kExitSuccess;
    if (RunReport().IsHandedOver()) {
        Log(L"relaunch: no handle of the copy, exit code %d", kExitFatalError);
        return kExitFatalError;
    }
    return OutcomeExitCode(RunReport().Outcome());
}

void RunMainWindowLoop() {
    CMainWnd mainWnd(UninstallTask(), CommandLine()->IsSilent(), [] { InstanceGuard().ReleaseAll(); });
    if (mainWnd.RunMessageLoop() == CMainWnd::kNoWindow) Log(L"main window cannot be created, exit");
}

// The uninstall road; every way out of it ends with the temporary copy removing itself.
void RunUninstallRoad(HINSTANCE instance) {
    LoadSharedNetworkLibrary();
    if (UninstallFeedbackConfig* options = FeedbackConfig()) options->RequestOptions();
    PrepareStatistics();
    Report(L"uninstall_1");

    int code = UninstallTask()->PreInitCheck();
    if (code != kPreInitOk) {
        Log(L"pre init check failed, ret = %d", code);
        RunReport().SetFailed();
        ShowMessageBox(GetStartupErrorText(code), MB_OK);
        ReportStartupFailure(L"PreInitCheck:" + std::to_wstring(code));
        Sleep(kFailureWaitMs);
        return;
    }
    if (!UninstallTask()->InitConfig(instance, Product::kSetupConfigId, Product::kSetupConfigType,
                                     Product::kSetupConfigFile)) {
        Log(L"init config failed, exit");
        RunReport().SetFailed();
        ShowDamagedPrompt();
        ReportStartupFailure(L"InitConfigFaile");
        Sleep(kFailureWaitMs);
        return;
    }
    if (CommandLine()->IsSilent() && Statistics())
        Statistics()->ReportAs(Product::kId, L"silent_uninstall", nullptr, 0);
    RunMainWindowLoop();
}

// The relaunched copy: only an installation directory that is the product's is ever worked on.
void RunRelaunchedRoads(HINSTANCE instance, const CCommandParser& parser) {
    std::wstring registered;
    CInstallDirectory::Refusal refusal = CInstallDirectory::Refusal::kMissing;
    std::optional<CInstallDirectory> installDir;
    if (ReadInstallDirectory(&registered)) installDir = CInstallDirectory::Prove(registered, std::wstring(), &refusal);
    if (!installDir && refusal == CInstallDirectory::Refusal::kMissing) {
        Log(L"installation directory not registered or missing, exit");
        RunReport().SetFailed();
        ShowMessageBox(kDamagedText, MB_OK);
    } else if (!installDir) {
        Log(L"installation directory is not the product's, refused: %s", Paths::CanonicalPath(registered).c_str());
        RunReport().SetFailed();
        ShowMessageBox(kDamagedText, MB_OK);
    } else {
        SetCurrentDirectoryW(Paths::ModuleDirectory().c_str());
        // A first start from the installation directory may wait for this copy's end ("/RESULTCODES"):
        // its program then stays for the restart.
        for (const wchar_t* uninstaller : {Product::kUninstaller, Product::kOldUninstaller})
            RunReport().AddOwnEntry(Paths::Join(installDir->Path(), uninstaller));
        if (parser.HasKey(L"/K")) {
            RunRestoreRoad(*installDir);
            RunReport().SetRestored();
        } else {
            UninstallTask()->SetInstallDir(std::move(*installDir));
            RunUninstallRoad(instance);
        }
    }
    if (UninstallFeedbackConfig* options = FeedbackConfig()) options->ReleaseRequest();
    if (IsOwnRelaunchFolder(Paths::ModuleDirectory())) RunReport().SetOwnFolder(Paths::ModuleDirectory());
    RemoveOwnDirectory();
}

}  // namespace

const wchar_t* GetStartupErrorText(int code) {
    switch (code) {
        case 2:
            return kDamagedText;
        case 3:
            return k7ZipDamagedText;
        default:
            return L"";
    }
}

void ShowDamagedPrompt() {
    if (ShowMessageBox(kDamagedText, MB_YESNO) != IDYES) return;
    OpenWebAddress(Product::kDownloadPage, L"download page");
}

bool CheckLegalCall() {
    CCommandParser* parser = CommandLine();
    if (!parser->IsSilent() || !parser->HasKey(L"/READYUNINSTALL")) return true;
    std::wstring token;
    if (!parser->GetValue(L"/CHK", &token) || token.empty()) return false;
    return IsValidCallerToken(token);
}

int RunUninstaller(HINSTANCE instance, const wchar_t* tail, int show) {
    ProcessEnvironment environment(instance);

    Logger().Open(Paths::Join(Paths::TempDirectory(), Product::kLogFileName));
    CCommandParser* parser = CommandLine();
    if (!parser) return 0;
    parser->Parse(tail ? tail : L"");

    if (!CheckLegalCall()) {
        Log(L"illegal call");
        RunReport().SetFailed();
        return ExitCode(*parser);
    }
    // GDI+ and the skin until the common exit (released after the instance guard, before COM).
    UiResources uiResources;

    SetMessageBoxesSuppressed(parser->IsSilent());

    const bool relaunched = parser->HasKey(L"/READYUNINSTALL");
    ScopedHandle copy;
    if (!InstanceGuard().CheckSingleInstance()) {
        Log(L"CheckSingleInstance failed, exit");
        RunReport().SetFailed();
        ShowMessageBox(kAlreadyRunningText, MB_OK);
        if (relaunched) RemoveOwnDirectory();
    } else if (!relaunched) {
        RunFirstStartRoad(*parser, &copy);
    } else {
        RunRelaunchedRoads(instance, *parser);
    }

    InstanceGuard().ReleaseAll();
    // Report threads die with the process: give the last ones a moment to leave.
    WaitForLastReports();
    return copy.IsValid() ? WaitForCopyExitCode(copy) : ExitCode(*parser);
}
