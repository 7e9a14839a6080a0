#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"
#include "config/root_dir_list.h"
#include "engine/programs/kill_target.h"
#include "engine/programs/program_closer.h"
#include "engine/removal/removal_guard.h"
#include "engine/programs/service_entry.h"
#include "tests/engine/programs/helper_fixture.h"

using testing_support::BinDir;
using testing_support::RunChild;

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

class ClosingTest : public HelperFixture {
protected:
    void TearDown() override {
        for (HANDLE process : m_processes) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
        if (!m_sibling.empty()) testing_support::RemoveTree(m_sibling);
        HelperFixture::TearDown();
    }

    // Starts a program of the product or a helper with its options and waits until it runs (and has its window).
    HANDLE Start(const std::wstring& path, const std::wstring& options) {
        HANDLE process = testing_support::StartReady(L"\"" + path + L"\" " + options);
        EXPECT_NE(process, nullptr) << WideToUtf8(path);
        if (process) m_processes.push_back(process);
        return process;
    }

    bool Ended(HANDLE process) { return WaitForSingleObject(process, 15000) == WAIT_OBJECT_0; }

    std::vector<HANDLE> m_processes;
    std::wstring m_sibling;
};

TEST_F(ClosingTest, ProgramsAreAskedThenKilledWithTheSiblingDirectoryAndZuvAziSpared) {
    for (const wchar_t* program : {L"qalmex.exe", L"vorizar.exe", L"Orbwpapp.exe"}) Place(program, program);
    Place(L"korvel_helper.exe", L"ZuvAzi\\ZuvAzi.exe");
    Place(L"korvel_helper.exe", L"other\\ZuvAzi.exe");
    // A sibling whose name extends the installation directory's is not inside it.
    m_sibling = InstallDir() + L" Backup";
    CreateDirectoryW(m_sibling.c_str(), nullptr);
    const std::wstring siblingTool = Paths::Join(m_sibling, L"tool.exe");
    ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"korvel_helper.exe").c_str(), siblingTool.c_str(), FALSE));

    HANDLE engine = Start(InInstall(L"Orbwpapp.exe"), L"");
    HANDLE mainProgram = Start(InInstall(L"qalmex.exe"), L"/quitmsg=ignore");
    HANDLE tray = Start(InInstall(L"vorizar.exe"), L"/quitmsg=ignore /close=ignore");
    HANDLE spared = Start(InInstall(L"ZuvAzi\\ZuvAzi.exe"), L"/sleep=600000");
    HANDLE elsewhere = Start(InInstall(L"other\\ZuvAzi.exe"), L"/sleep=600000");
    HANDLE sibling = Start(siblingTool, L"/sleep=600000");
    auto config = LoadProject(
        "<CloseAllPrograms>"
        "<Program WindowClass=\"NoSuchWndCls\" Message=\"WM_CLOSE\" Timeout=\"1000\"/>"
        "<Program WindowClass=\"QalmexMainWndCls\" Message=\"WM_COMMAND\" WPARAM=\"0x9C4B\" Timeout=\"2000\"/>"
        "<Program WindowClass=\"VorizarTrayWndCls\" Message=\"WM_QUIT\" Timeout=\"2000\"/>"
        "</CloseAllPrograms>");

    CloseAllPrograms(config.get(), Proven());

    for (HANDLE process : {engine, mainProgram, tray, elsewhere}) EXPECT_TRUE(Ended(process));
    for (HANDLE process : {spared, sibling})
        EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    std::vector<std::string> records = Records();
    EXPECT_NE(FindLine(records, "OrbWallPaperCtrlCls|quit message"), -1);
    EXPECT_NE(FindLine(records, "QalmexMainWndCls|WM_COMMAND 40011"), -1);
    EXPECT_NE(FindLine(records, "VorizarTrayWndCls|WM_QUIT"), -1);

    const std::string log = LogText();
    const std::vector<std::string> ordered = {
        "Send msg to QalmexMainWndCls wnd",
        "Send msg to VorizarTrayWndCls wnd",
        "enter KillProcessesInInstallPath szTargetDir=" + WideToUtf8(Proven().Path()),
        "enter KillMultiProcesses",
        "end KillMultiProcesses",
        "end KillProcessesInInstallPath",
    };
    size_t at = 0;
    for (const std::string& line : ordered) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found + line.size();
    }
    EXPECT_EQ(log.find("NoSuchWndCls"), std::string::npos);
    EXPECT_NE(log.find("Ignore process : " + Upper(WideToUtf8(InInstall(L"ZuvAzi\\ZuvAzi.exe")))), std::string::npos);
    EXPECT_EQ(log.find("Kill process: " + Upper(WideToUtf8(siblingTool))), std::string::npos);
    EXPECT_NE(log.find("Kill process: " + Upper(WideToUtf8(InInstall(L"other\\ZuvAzi.exe")))), std::string::npos);
    EXPECT_NE(log.find("Kill process: " + Upper(WideToUtf8(InInstall(L"VORIZAR.EXE")))), std::string::npos);
}

TEST_F(ClosingTest, OwnProcessAndParentSurviveTheDirectoryKill) {
    Place(L"closing_probe.exe", L"probe.exe");
    Place(L"korvel_helper.exe", L"victim.exe");
    HANDLE victim = Start(InInstall(L"victim.exe"), L"/sleep=600000");

    DWORD exitCode = 0;
    ASSERT_TRUE(RunChild(L"\"" + InInstall(L"probe.exe") + L"\" parent \"" + InstallDir() + L"\"", 60000, &exitCode));
    EXPECT_EQ(exitCode, 11u);  // the child ran to its end and killed exactly the victim
    EXPECT_TRUE(Ended(victim));
}

TEST_F(ClosingTest, OnlyTheFirstWindowOfAClassGetsItsMessage) {
    Place(L"Orbwpapp.exe", L"first\\Orbwpapp.exe");
    Place(L"Orbwpapp.exe", L"second\\Orbwpapp.exe");
    HANDLE first = Start(InInstall(L"first\\Orbwpapp.exe"), L"/close=ignore");
    HANDLE second = Start(InInstall(L"second\\Orbwpapp.exe"), L"/close=ignore");
    auto config = LoadProject(
        "<CloseAllPrograms><Program WindowClass=\"OrbWallPaperCtrlCls\" Message=\"WM_CLOSE\" Timeout=\"3000\"/>"
        "</CloseAllPrograms>");

    SendCloseMessages(config.get(), CProductPrograms(InstallDir(), nullptr));

    std::vector<std::string> records = Records();
    EXPECT_EQ(std::count(records.begin(), records.end(), "OrbWallPaperCtrlCls|WM_CLOSE"), 1);
    EXPECT_NE(LogText().find("Send msg to OrbWallPaperCtrlCls wnd\n"), std::string::npos);
    KillMultiProcesses(InstallDir().c_str(), nullptr);
    // Ended when the kill returns, so that the next steps find their files free.
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

// Without the default the send would wait for the hung window for weeks instead of 2000 ms. The window
// hangs for 60 s, so a send that waits for it after all ends well within ctest's time-out, past the bound.
TEST_F(ClosingTest, NegativeTimeOutGivesUpOnAHungWindow) {
    Place(L"qalmex.exe", L"qalmex.exe");
    HANDLE hung = Start(InInstall(L"qalmex.exe"), L"/closedelay=60000");
    auto config = LoadProject(
        "<CloseAllPrograms><Program WindowClass=\"QalmexMainWndCls\" Message=\"WM_CLOSE\" Timeout=\"-1\"/>"
        "</CloseAllPrograms>");

    const ULONGLONG before = GetTickCount64();
    SendCloseMessages(config.get(), CProductPrograms(InstallDir(), nullptr));
    EXPECT_LT(GetTickCount64() - before, 20000u) << "the send waited for the hung window";

    EXPECT_NE(LogText().find("Send msg to QalmexMainWndCls wnd\n"), std::string::npos);
    EXPECT_EQ(WaitForSingleObject(hung, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// The directory kill only ever gets a proven installation directory, which a drive root never is; the
// kill by folder refuses one by itself.
TEST_F(ClosingTest, ShortDirectoriesAreRefused) {
    EXPECT_FALSE(CInstallDirectory::Prove(L"C:\\", L"C:\\"));
    int killed = -1;
    KillMultiProcesses(L"C:\\", &killed);
    EXPECT_EQ(killed, -1);
    EXPECT_EQ(LogText().find("end KillMultiProcesses"), std::string::npos);
}

// A wrong installation directory (a parent or system folder) must not take the machine's processes with it.
TEST_F(ClosingTest, ProtectedDirectoriesKillNothing) {
    const std::wstring bystanderDir = L"C:\\Program Files\\KorvelBystander";
    m_sibling = bystanderDir;
    CreateDirectoryW(bystanderDir.c_str(), nullptr);
    const std::wstring bystander = Paths::Join(bystanderDir, L"tool.exe");
    ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"korvel_helper.exe").c_str(), bystander.c_str(), FALSE));
    HANDLE running = Start(bystander, L"/sleep=600000");

    for (const wchar_t* dir : {L"C:\\Program Files", L"c:\\program files\\", L"C:\\Windows", L"C:\\users"}) {
        int killed = -1;
        KillMultiProcesses(dir, &killed);
        EXPECT_EQ(killed, -1) << WideToUtf8(dir);
        EXPECT_FALSE(CInstallDirectory::Prove(dir, dir)) << WideToUtf8(dir) << " would reach the directory kill";
    }
    EXPECT_EQ(WaitForSingleObject(running, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_NE(LogText().find("protected directory, no process killed: C:\\Program Files\n"), std::string::npos);
    EXPECT_EQ(LogText().find("Kill process:"), std::string::npos);
}

TEST(KillTargetTest, DirectoriesThatAreOrHoldProtectedFoldersAreRefused) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    testing_support::ScratchDir scratch;
    const struct {
        std::wstring dir;
        bool refused;
    } cases[] = {
        {L"C:\\Program Files", true},
        {L"C:\\Windows\\System32", true},
        {L"C:\\users", true},
        {L"C:\\ProgramData", true},
        {Paths::ParentDirectory(Paths::ParentDirectory(temp)), true},  // holds the temporary directory
        {L"relative\\dir", true},
        {L"C:\\Program Files\\Korvelia", false},
        {scratch.Path(), false},
        {L"C:\\Program Files (x86)\\Korvelia\\", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsProtectedDirectory(c.dir), c.refused) << WideToUtf8(c.dir);
}

TEST(KillTargetTest, ADirectoryMatchEndsAtASeparator) {
    const struct {
        const wchar_t* image;
        const wchar_t* dir;
        bool below;
    } cases[] = {
        {L"C:\\KORVELIA\\QALMEX.EXE", L"C:\\Korvelia", true},
        {L"C:\\KORVELIA\\SUB\\X.EXE", L"C:\\Korvelia\\", true},
        {L"C:\\KORVELIA BACKUP\\QALMEX.EXE", L"C:\\Korvelia", false},
        {L"C:\\KORVELIAX.EXE", L"C:\\Korvelia", false},
        {L"C:\\KORVELIA", L"C:\\Korvelia", false},
        {L"C:\\OTHER\\QALMEX.EXE", L"C:\\Korvelia", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsBelowDirectory(c.image, c.dir), c.below) << WideToUtf8(c.image);
}

// Below the installation directory only the product's programs are terminated: those in its own top-level
// entries (the root-directory list) and those signed by an accepted publisher. Other people's programs are
// logged and keep running.
TEST_F(ClosingTest, OnlyTheProductsProgramsBelowTheDirectoryAreKilled) {
    testing_support::WriteFileBytes(*m_scratch / L"roots.xml",
                                    "<RootDirFiles><Dir><Item Name=\"Utils\"/></Dir>"
                                    "<File><Item Name=\"tool.exe\"/></File></RootDirFiles>\r\n");
    CUninstallRootDirList rootList;
    ASSERT_TRUE(rootList.Load(*m_scratch / L"roots.xml"));
    const struct {
        const wchar_t* built;
        const wchar_t* relative;
        const wchar_t* options;
        bool killed;
    } cases[] = {
        {L"korvel_helper_unsigned.exe", L"OtherVendor\\tool.exe", L"/sleep=600000", false},  // another vendor's
        {L"korvel_helper_unsigned.exe", L"notes.exe", L"/sleep=600000", false},  // a top-level file not listed
        {L"foreign_tool.exe", L"OtherVendor\\foreign.exe", L"/class=ForeignToolWndCls", false},  // signed by another
        {L"korvel_helper_unsigned.exe", L"utils\\tool.exe", L"/sleep=600000", true},             // in a listed folder
        {L"korvel_helper_unsigned.exe", L"tool.exe", L"/sleep=600000", true},                    // a listed file
        {L"korvel_helper.exe", L"OtherVendor\\signed.exe", L"/sleep=600000", true},              // signed by the maker
    };
    std::vector<HANDLE> started;
    for (const auto& c : cases) {
        Place(c.built, c.relative);
        started.push_back(Start(InInstall(c.relative), c.options));
    }

    int killed = -1;
    KillMultiProcesses(InstallDir().c_str(), &killed, &rootList);

    EXPECT_EQ(killed, 3);
    const std::string log = Upper(LogText());
    for (size_t i = 0; i < started.size(); ++i) {
        const std::string image = Upper(WideToUtf8(InInstall(cases[i].relative)));
        SCOPED_TRACE(image);
        if (cases[i].killed) {
            EXPECT_TRUE(Ended(started[i]));
            EXPECT_NE(log.find("KILL PROCESS: " + image + "\n"), std::string::npos);
        } else {
            EXPECT_EQ(WaitForSingleObject(started[i], 0), static_cast<DWORD>(WAIT_TIMEOUT));
            EXPECT_NE(log.find("LEAVE PROCESS, NOT THE PRODUCT'S: " + image + "\n"), std::string::npos);
        }
    }
}

// A window of a listed class whose program is another vendor's is not asked to close: the message goes
// to the first window of that class whose program is the product's.
TEST_F(ClosingTest, WindowsOfOtherProgramsAreNotAsked) {
    Place(L"qalmex.exe", L"qalmex.exe");
    Place(L"foreign_tool.exe", L"OtherVendor\\viewer.exe");
    HANDLE product = Start(InInstall(L"qalmex.exe"), L"/quitmsg=ignore");
    // Made last, the foreign window is the first of the class that the search meets.
    HANDLE foreign = Start(InInstall(L"OtherVendor\\viewer.exe"), L"/class=QalmexMainWndCls");
    auto config = LoadProject(
        "<CloseAllPrograms><Program WindowClass=\"QalmexMainWndCls\" Message=\"WM_CLOSE\" Timeout=\"3000\"/>"
        "</CloseAllPrograms>");

    SendCloseMessages(config.get(), CProductPrograms(InstallDir(), config->GetRootDirList()));

    EXPECT_TRUE(Ended(product));
    EXPECT_EQ(WaitForSingleObject(foreign, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    std::vector<std::string> records = Records();
    EXPECT_EQ(std::count(records.begin(), records.end(), "QalmexMainWndCls|WM_CLOSE"), 1);
    const std::string log = LogText();
    EXPECT_NE(Upper(log).find(Upper("Leave window QalmexMainWndCls of a program not the product's: " +
                                    WideToUtf8(InInstall(L"OtherVendor\\viewer.exe")) + "\n")),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Send msg to QalmexMainWndCls wnd\n"), std::string::npos);
}

// A first buffer of one identifier is cut at once: the list must still come whole.
TEST_F(ClosingTest, EnumerationGrowsUntilEveryProcessFits) {
    std::vector<DWORD> started;
    for (int i = 0; i < 3; ++i)
        started.push_back(GetProcessId(Start(Paths::Join(BinDir(), L"korvel_helper.exe"), L"/sleep=600000")));
    std::vector<DWORD> ids;
    ASSERT_TRUE(EnumerateProcessIds(&ids, 1));
    EXPECT_GT(ids.size(), 4u);
    started.push_back(GetCurrentProcessId());
    for (DWORD pid : started) EXPECT_NE(std::find(ids.begin(), ids.end(), pid), ids.end()) << pid;
}

using ServiceTest = HelperFixture;

SC_HANDLE OpenProductService(SC_HANDLE manager, const wchar_t* name) {
    return OpenServiceW(manager, name, SERVICE_ALL_ACCESS);
}

TEST_F(ServiceTest, RunningServiceIsStoppedAndDeleted) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    const std::wstring binary = L"\"" + Paths::Join(BinDir(), L"korvel_service.exe") + L"\" TessmarLock \"" +
                                (*m_scratch / L"record.txt") + L"\"";
    SC_HANDLE service = CreateServiceW(manager, L"TessmarLock", L"TessmarLock", SERVICE_ALL_ACCESS,
                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                       binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(service, nullptr) << GetLastError();
    // The service manager may still be starting the prefix's own services (database locked meanwhile).
    BOOL started = FALSE;
    for (int i = 0; i < 10 && !(started = StartServiceW(service, 0, nullptr)); ++i)
        if (GetLastError() != ERROR_SERVICE_DATABASE_LOCKED) break;
    ASSERT_TRUE(started) << GetLastError();
    SERVICE_STATUS status = {};
    for (int i = 0; i < 200 && QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_RUNNING; ++i)
        Sleep(50);
    ASSERT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
    CloseServiceHandle(service);

    StopAndDeleteLogged(L"TessmarLock");

    SC_HANDLE gone = nullptr;
    for (int i = 0; i < 200 && (gone = OpenProductService(manager, L"TessmarLock")) != nullptr; ++i) {
        CloseServiceHandle(gone);
        Sleep(50);
    }
    EXPECT_EQ(gone, nullptr);
    CloseServiceHandle(manager);
    EXPECT_EQ(Records(), (std::vector<std::string>{"TessmarLock|running", "TessmarLock|stopped"}));
    const std::string log = LogText();
    EXPECT_NE(log.find("delete TessmarLock\n"), std::string::npos);
    EXPECT_EQ(log.find("delete TessmarLock fail"), std::string::npos);
}

TEST_F(ServiceTest, MissingServiceLogsItsFailLineThenItsPlainLine) {
    StopAndDeleteLogged(L"TessmarLockWp");
    const std::string log = LogText();
    size_t fail = log.find("delete TessmarLockWp fail\n");
    ASSERT_NE(fail, std::string::npos);
    EXPECT_NE(log.find("delete TessmarLockWp\n", fail), std::string::npos);
}

}  // namespace
