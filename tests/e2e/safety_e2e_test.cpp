// Whole runs on a machine that is not as the product left it: a wrong installation directory in the
// registry, programs of other people beside or above the product, a broken command line, missing files
// and a helper library that never returns. The uninstaller touches nothing outside the product, logs why
// it stops, and leaves no temporary copy behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/relaunch.h"
#include "app/relaunch_folder.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/text.h"
#include "tests/harness/testing.h"
#include "tests/harness/uninstaller_copy.h"

namespace {

using testing_support::BinDir;
using testing_support::kInstallDir;
using testing_support::PendingFileRenames;
using testing_support::RunChild;
using testing_support::UninstallerCopy;
using testing_support::UninstallLogPath;
using testing_support::UninstallLogText;

const std::wstring kSiblingDir = L"C:\\Program Files\\Korvelia Backup";
const std::wstring kBystanderDir = L"C:\\Program Files\\KorvelBystander";

// Relaunch directories ("%TEMP%\{GUID}.tmp" holding an uninstaller) that exist now. What the engine
// moves aside gets the same kind of name but holds no uninstaller of its own.
std::set<std::wstring> RelaunchDirectories() {
    std::set<std::wstring> dirs;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Paths::TempDirectory() + L"{*}.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return dirs;
    do {
        std::wstring dir = Paths::TempDirectory() + data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsRelaunchDirectory(dir) &&
            Paths::FileExists(Paths::Join(dir, L"Uninstall.exe")))
            dirs.insert(dir);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return dirs;
}

// A running copy cannot delete its own program: what it leaves must at least be scheduled for the restart.
bool GoneOrScheduled(const std::wstring& dir) {
    return !Paths::Exists(dir) || PendingFileRenames().find(dir) != std::wstring::npos;
}

class SafetyE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
        m_before = RelaunchDirectories();
    }
    void TearDown() override {
        for (HANDLE process : m_processes) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        for (const std::wstring& dir : {kInstallDir, kSiblingDir, kBystanderDir}) testing_support::RemoveTree(dir);
        for (const std::wstring& dir : NewRelaunchDirectories()) testing_support::RemoveTree(dir);
        Registry::DeleteTree(HKEY_LOCAL_MACHINE, Product::kAppPathsKey);
    }

    std::set<std::wstring> NewRelaunchDirectories() const {
        std::set<std::wstring> added;
        for (const std::wstring& dir : RelaunchDirectories())
            if (!m_before.count(dir)) added.insert(dir);
        return added;
    }

    // A copy of the simulated product's helper program, running (sleeping) at `path` once this returns.
    HANDLE StartBystander(const std::wstring& path) {
        SHCreateDirectoryExW(nullptr, Paths::ParentDirectory(path).c_str(), nullptr);
        EXPECT_TRUE(CopyFileW(Paths::Join(BinDir(), L"korvel_helper.exe").c_str(), path.c_str(), FALSE));
        HANDLE process = testing_support::StartReady(L"\"" + path + L"\" /sleep=600000");
        EXPECT_NE(process, nullptr) << WideToUtf8(path);
        if (process) m_processes.push_back(process);
        return process;
    }

    // Runs the relaunched silent uninstaller from `copy`, which removes the copy's folder itself.
    static void RunRelaunchedCopy(const UninstallerCopy& copy, DWORD timeoutMs = 300000) {
        DWORD code = 1;
        EXPECT_TRUE(copy.RunSilent(std::wstring(), timeoutMs, &code)) << "not ended in time, or ended with " << code;
    }

    // The installed uninstaller's first start with `arguments`; waits for the copy it starts (if any).
    void RunFirstStart(const std::wstring& arguments) {
        DWORD code = 1;
        ASSERT_TRUE(RunChild(L"\"" + Paths::Join(kInstallDir, L"Uninstall.exe") + L"\" " + arguments, 60000, &code));
        EXPECT_EQ(code, 0u);
    }

    static bool IsRunning(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

    std::set<std::wstring> m_before;
    std::vector<HANDLE> m_processes;
};

// A program in a sibling folder whose name extends the installation directory's is not the product's.
TEST_F(SafetyE2ETest, ProgramInASiblingFolderSurvivesTheUninstall) {
    HANDLE sibling = StartBystander(Paths::Join(kSiblingDir, L"qalmex.exe"));
    HANDLE product = StartBystander(Paths::Join(kInstallDir, L"extra\\tool.exe"));

    RunRelaunchedCopy(UninstallerCopy());

    EXPECT_TRUE(IsRunning(sibling));
    EXPECT_FALSE(IsRunning(product));
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe")));
    std::string log = UninstallLogText();
    EXPECT_EQ(log.find("Kill process: " + WideToUtf8(kSiblingDir)), std::string::npos) << log;
    EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
}

// App Paths at a system or parent folder: the run is refused before anything is closed, killed or
// deleted, and the copy leaves nothing behind.
TEST_F(SafetyE2ETest, InstallationDirectoryAtProtectedFoldersKillsAndDeletesNothing) {
    HANDLE bystander = StartBystander(Paths::Join(kBystanderDir, L"tool.exe"));
    HANDLE product = StartBystander(Paths::Join(kInstallDir, L"extra\\tool.exe"));
    for (const wchar_t* dir : {L"C:\\Program Files", L"C:\\windows"}) {
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, dir));

        UninstallerCopy copy;
        RunRelaunchedCopy(copy);

        EXPECT_TRUE(IsRunning(bystander)) << WideToUtf8(dir);
        EXPECT_TRUE(IsRunning(product)) << WideToUtf8(dir);
        EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, L"qalmex.exe")));
        std::string log = UninstallLogText();
        EXPECT_NE(log.find("installation directory is not the product's, refused: " + WideToUtf8(dir) + "\r\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("Kill process:"), std::string::npos) << log;
        EXPECT_EQ(log.find("start uninstall thread"), std::string::npos) << log;
        EXPECT_TRUE(GoneOrScheduled(copy.Dir())) << WideToUtf8(copy.Dir());
    }
}

// "/S \"": the quote must not swallow the relaunch switches, or every copy starts the next one.
TEST_F(SafetyE2ETest, UnbalancedQuoteRelaunchesOnce) {
    RunFirstStart(L"/S \"");
    for (int i = 0; i < 600 && UninstallLogText().find("CMainWnd::OnClose finish") == std::string::npos &&
                    NewRelaunchDirectories().size() <= 1;
         ++i)
        Sleep(100);
    Sleep(2000);  // a wrongly relaunched copy would have started its own copy by now

    std::set<std::wstring> copies = NewRelaunchDirectories();
    EXPECT_LE(copies.size(), 1u);
    for (const std::wstring& copy : copies) {
        for (int i = 0; i < 100 && !GoneOrScheduled(copy); ++i) Sleep(100);  // the copy's last step
        EXPECT_TRUE(GoneOrScheduled(copy)) << WideToUtf8(copy);
    }
    std::string log = UninstallLogText();
    EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
    EXPECT_EQ(log.find("illegal call"), std::string::npos) << log;
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe")));
}

// A copy that finds itself in a relaunch directory without "/READYUNINSTALL" does not relaunch again.
TEST_F(SafetyE2ETest, CopyWithoutItsSwitchDoesNotRelaunchAgain) {
    std::wstring dir = CreateRelaunchFolder();
    CopyFileW(Paths::Join(BinDir(), L"Uninstall.exe").c_str(), Paths::Join(dir, L"Uninstall.exe").c_str(), FALSE);
    DWORD code = 1;
    ASSERT_TRUE(RunChild(L"\"" + Paths::Join(dir, L"Uninstall.exe") + L"\" /S", 60000, &code));
    Sleep(2000);

    std::set<std::wstring> copies = NewRelaunchDirectories();
    EXPECT_LE(copies.size(), 1u);
    EXPECT_TRUE(GoneOrScheduled(dir));
    EXPECT_NE(UninstallLogText().find("started from a temporary copy without /READYUNINSTALL, no relaunch, exit\r\n"),
              std::string::npos)
        << UninstallLogText();
    EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, L"qalmex.exe")));
}

// Each way the first start can fail says why in the log and leaves no temporary directory.
TEST_F(SafetyE2ETest, FailedFirstStartsLogWhyAndLeaveNoTemporaryCopy) {
    testing_support::ScratchDir notTheProduct;
    testing_support::WriteFileBytes(notTheProduct / L"UserNotes.txt", "mine");
    const std::string sevenZip = WideToUtf8(Paths::Join(kInstallDir, L"Utils\\7z.dll"));
    const struct {
        const char* name;
        void (*prepare)(const std::wstring& elsewhere);
        std::string line;
    } cases[] = {
        {"App Paths at a folder without the product",
         [](const std::wstring& elsewhere) {
             Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, elsewhere);
         },
         "relaunch: installation directory is not the product's, refused: " + WideToUtf8(notTheProduct.Path()) +
             "\r\n"},
        {"7z.dll missing", [](const std::wstring&) { DeleteFileW(Paths::Join(kInstallDir, L"Utils\\7z.dll").c_str()); },
         "relaunch: copy of " + sevenZip + " failed, error = 2\r\n"},
        // With its signature the uninstaller's own folder would be taken (an interrupted uninstall).
        {"App Paths missing, no qalmex.exe and an unsigned uninstaller",
         [](const std::wstring&) {
             Registry::DeleteValue(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue);
             DeleteFileW(Paths::Join(kInstallDir, L"qalmex.exe").c_str());
             CopyFileW(Paths::Join(BinDir(), L"unsigned\\Uninstall.exe").c_str(),
                       Paths::Join(kInstallDir, L"Uninstall.exe").c_str(), FALSE);
         },
         "relaunch: installation directory not registered and no qalmex.exe beside the uninstaller, exit\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(
            Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, kInstallDir));
        c.prepare(notTheProduct.Path());

        RunFirstStart(L"/S");
        Sleep(1000);  // a copy, had one been started, would have made itself known by now

        EXPECT_NE(UninstallLogText().find(c.line), std::string::npos) << UninstallLogText();
        EXPECT_TRUE(NewRelaunchDirectories().empty());
        EXPECT_EQ(UninstallLogText().find("start uninstall thread"), std::string::npos);
        EXPECT_TRUE(Paths::FileExists(notTheProduct / L"UserNotes.txt"));
    }
}

// The relaunched copy checks the directory again: one without the product is refused, nothing in it
// is touched, and the copy removes itself.
TEST_F(SafetyE2ETest, RelaunchedCopyRefusesAFolderWithoutTheProduct) {
    testing_support::ScratchDir notTheProduct;
    testing_support::WriteFileBytes(notTheProduct / L"UserNotes.txt", "mine");
    testing_support::WriteFileBytes(notTheProduct / L"config.set", "[auto_run]\r\nopen=1\r\n");
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue,
                                      notTheProduct.Path()));

    UninstallerCopy copy;
    RunRelaunchedCopy(copy);

    EXPECT_NE(UninstallLogText().find("installation directory is not the product's, refused: " +
                                      WideToUtf8(notTheProduct.Path())),
              std::string::npos)
        << UninstallLogText();
    EXPECT_TRUE(Paths::FileExists(notTheProduct / L"UserNotes.txt"));
    EXPECT_TRUE(Paths::FileExists(notTheProduct / L"config.set"));
    EXPECT_TRUE(GoneOrScheduled(copy.Dir()));
}

// A product library whose "Uninst" never returns holds the run for the helper bound (50 s), no longer.
TEST_F(SafetyE2ETest, HangingHelperLibraryDoesNotHangTheRun) {
    const std::wstring library = Paths::Join(kInstallDir, L"hang.dll");
    ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"korvel_hanging_lib.dll").c_str(), library.c_str(), FALSE));
    testing_support::ScopedRegistryTree filePe(HKEY_LOCAL_MACHINE, Product::kFilePeKey);
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kFilePeKey, L"hang.dll", L"forever"));

    const ULONGLONG before = GetTickCount64();
    RunRelaunchedCopy(UninstallerCopy(), 240000);
    const ULONGLONG took = GetTickCount64() - before;

    std::string log = UninstallLogText();
    EXPECT_GE(took, 50000u);
    EXPECT_NE(log.find("call dll func timeout (50000 ms), path=[" + WideToUtf8(library) + "], going on\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe")));
}

// The product's programs as the installer left them, ignoring every request to close, so that only a kill ends them.
HANDLE StartIgnoringProductProgram(const std::wstring& path, std::vector<HANDLE>* processes) {
    HANDLE process = testing_support::StartReady(L"\"" + path + L"\" /quitmsg=ignore /close=ignore");
    EXPECT_NE(process, nullptr) << WideToUtf8(path);
    if (process) processes->push_back(process);
    return process;
}

// Ends the given processes and removes a directory the fixture does not know, whatever the test's outcome.
class ScopedTestDirectory {
public:
    ScopedTestDirectory(std::wstring dir, const std::vector<HANDLE>* processes)
        : m_dir(std::move(dir)), m_processes(processes) {}
    ~ScopedTestDirectory() {
        for (HANDLE process : *m_processes) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
        }
        testing_support::RemoveTree(m_dir);
    }
    ScopedTestDirectory(const ScopedTestDirectory&) = delete;
    ScopedTestDirectory& operator=(const ScopedTestDirectory&) = delete;

private:
    std::wstring m_dir;
    const std::vector<HANDLE>* m_processes;
};

bool StillActive(HANDLE process) {
    DWORD code = 0;
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT && GetExitCodeProcess(process, &code) &&
           code == STILL_ACTIVE;
}

// Other people's unsigned programs below the installation directory, outside the product's own entries:
// another vendor's folder inside it, and the user's own tools when the product went into one of the user's
// folders. They keep running (and their unsaved work); the product's programs, which ignore every request
// to close, are killed.
TEST_F(SafetyE2ETest, ForeignProgramsBelowTheInstallationDirectoryKeepRunning) {
    const std::wstring photos = L"C:\\Photos";
    ScopedTestDirectory photosDir(photos, &m_processes);
    const struct {
        std::wstring installDir;
        const wchar_t* bystander;
    } cases[] = {
        {kInstallDir, L"OtherVendor\\tool.exe"},
        {photos, L"Tools\\viewer.exe"},
    };
    for (const auto& c : cases) {
        const std::wstring bystanderPath = Paths::Join(c.installDir, c.bystander);
        SCOPED_TRACE(WideToUtf8(bystanderPath));
        ASSERT_TRUE(testing_support::InstallProduct(c.installDir));
        DeleteFileW(UninstallLogPath().c_str());
        SHCreateDirectoryExW(nullptr, Paths::ParentDirectory(bystanderPath).c_str(), nullptr);
        ASSERT_TRUE(
            CopyFileW(Paths::Join(BinDir(), L"korvel_helper_unsigned.exe").c_str(), bystanderPath.c_str(), FALSE));
        HANDLE bystander = testing_support::StartReady(L"\"" + bystanderPath + L"\" /sleep=600000");
        ASSERT_NE(bystander, nullptr);
        m_processes.push_back(bystander);
        HANDLE mainProgram = StartIgnoringProductProgram(Paths::Join(c.installDir, L"qalmex.exe"), &m_processes);
        HANDLE tray = StartIgnoringProductProgram(Paths::Join(c.installDir, L"vorizar.exe"), &m_processes);

        RunRelaunchedCopy(UninstallerCopy());

        EXPECT_TRUE(StillActive(bystander));
        EXPECT_FALSE(IsRunning(mainProgram));
        EXPECT_FALSE(IsRunning(tray));
        EXPECT_TRUE(Paths::FileExists(bystanderPath));
        EXPECT_FALSE(Paths::Exists(Paths::Join(c.installDir, L"qalmex.exe")));
        const std::string log = UninstallLogText();
        EXPECT_EQ(PathUpperCase(Utf8ToWideText(log)).find(L"KILL PROCESS: " + PathUpperCase(bystanderPath)),
                  std::wstring::npos)
            << log;
        EXPECT_NE(log.find("Leave process, not the product's: " + WideToUtf8(bystanderPath) + "\r\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
    }
}

// App Paths may spell the installation directory otherwise than the system spells the images of running
// programs: with "/" for "\", in its short (8.3) form, with a trailing dot. The product's programs, which
// ignore every request to close, are killed all the same, and its files go.
TEST_F(SafetyE2ETest, InstallationDirectorySpelledOtherwiseStillEndsTheProductsPrograms) {
    wchar_t shortForm[MAX_PATH] = {};
    const DWORD shortLength = GetShortPathNameW(kInstallDir.c_str(), shortForm, MAX_PATH);
    ASSERT_TRUE(shortLength > 0 && shortLength < MAX_PATH);
    ASSERT_NE(std::wstring(shortForm), kInstallDir) << "no short name to test with";
    const std::wstring spellings[] = {L"C:/Program Files/Korvelia", shortForm, kInstallDir + L"."};
    for (const std::wstring& spelling : spellings) {
        SCOPED_TRACE(WideToUtf8(spelling));
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(
            Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, spelling));
        HANDLE mainProgram = StartIgnoringProductProgram(Paths::Join(kInstallDir, L"qalmex.exe"), &m_processes);
        HANDLE tray = StartIgnoringProductProgram(Paths::Join(kInstallDir, L"vorizar.exe"), &m_processes);

        RunRelaunchedCopy(UninstallerCopy());

        EXPECT_FALSE(IsRunning(mainProgram));
        EXPECT_FALSE(IsRunning(tray));
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe")));
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"vorizar.exe")));
        const std::string log = UninstallLogText();
        EXPECT_NE(log.find("Kill process: " + WideToUtf8(PathUpperCase(Paths::Join(kInstallDir, L"qalmex.exe")))),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
        // A program the old code left running would keep the next installation from replacing its file.
        for (HANDLE process : {mainProgram, tray}) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
        }
    }
}

}  // namespace
