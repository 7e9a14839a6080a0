// Uninstall.exe meeting a fault in a library of the product that runs inside it (tools/helpers/
// faulting_library.cpp). On a thread the engine runs a helper export on, and on the window thread in the
// network library's start-up entry, the fault ends the run: the process ends on its own within the test's
// deadline (the test prefix keeps the crash dialog away), one log line names the fault, the "/REPORT="
// summary says the run did not complete, and the exit code is the exception's. The product's system-wide
// message hook runs on the window thread too, but always inside a callback from the system, which drops
// the fault at the callback's edge: the crash guard never hears of it, and the run goes on to its end.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cJSON.h>

#include <stdlib.h>

#include <functional>
#include <string>

#include "app/caller_token.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/scoped.h"
#include "base/text.h"
#include "base/ui_thread.h"
#include "tests/harness/testing.h"
#include "tools/product/product_common.h"

namespace {

using ProductSim::kRecordVariable;
using testing_support::BinDir;
using testing_support::kInstallDir;
using testing_support::ReadFileBytes;
using testing_support::UninstallLogPath;
using testing_support::UninstallLogText;

constexpr wchar_t kFaultingLibrary[] = L"korvel_faulting_lib.dll";
constexpr DWORD kRunDeadlineMs = 240000;

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Waits up to `timeoutMs` for `condition`; polls, so a busy machine only makes it take longer.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
}

// How the faulting library gets into the run.
struct FaultPlacement {
    const wchar_t* placedAs;    // relative to the installation directory
    const char* faultingEntry;  // the record the library leaves just before the fault
    enum Route { kFilePeEntry, kSystemHook, kNetworkLibrary } route;
};

// The file_pe list names the library; the engine calls its "Uninst" on a helper-call thread.
const FaultPlacement kEngineSide = {L"OrbwpFault.dll", "Uninst faulting", FaultPlacement::kFilePeEntry};
// The product's wallpaper hook library, hooked into every window thread while a product program runs.
const FaultPlacement kProductHook = {L"wallpaperhelper\\wphook64.dll", "GetMsgHook faulting",
                                     FaultPlacement::kSystemHook};
// The network library beside the running uninstaller (the relaunch puts the product's there); start-up
// calls its "HttpInit" on the window thread before the message loop, outside any callback.
const FaultPlacement kNetworkLibrary = {L"VarUZ.dll", "HttpInit faulting", FaultPlacement::kNetworkLibrary};

std::string ModuleName(const FaultPlacement& fault) {
    const std::wstring placed = fault.placedAs;
    return WideToUtf8(placed.substr(placed.find_last_of(L'\\') + 1));
}

class CrashE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        m_record = m_scratch / L"record.txt";
        m_report = m_scratch / L"report.json";
        SetEnvironmentVariableW(kRecordVariable, m_record.c_str());
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
    }
    void TearDown() override {
        if (m_hook) UnhookWindowsHookEx(m_hook);
        m_hookLibrary.Reset();
        testing_support::RemoveTree(kInstallDir);
        if (!m_copyDir.empty()) testing_support::RemoveTree(m_copyDir);
        Registry::DeleteTree(HKEY_LOCAL_MACHINE, Product::kAppPathsKey);
        SetEnvironmentVariableW(kRecordVariable, nullptr);
    }

    // Copies the built faulting library into the installation directory, or beside the relaunched copy
    // (StartRelaunchedCopy), and makes the run reach it.
    void PlantFaultingLibrary(const FaultPlacement& crash) {
        if (crash.route == FaultPlacement::kNetworkLibrary) {
            m_besideCopy = crash.placedAs;
            return;
        }
        const std::wstring target = Paths::Join(kInstallDir, crash.placedAs);
        SHCreateDirectoryExW(nullptr, Paths::ParentDirectory(target).c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), kFaultingLibrary).c_str(), target.c_str(), FALSE));
        if (crash.route == FaultPlacement::kFilePeEntry) {
            ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kFilePeKey, crash.placedAs, L"fault"));
            return;
        }
        // What the product's wallpaper engine does with its hook library; the hook lives until TearDown.
        m_hookLibrary.Reset(LoadLibraryW(target.c_str()));
        ASSERT_TRUE(m_hookLibrary.IsValid()) << GetLastError();
        auto procedure = reinterpret_cast<HOOKPROC>(GetProcAddress(m_hookLibrary.Get(), "GetMsgHook"));
        ASSERT_NE(procedure, nullptr);
        m_hook = SetWindowsHookExW(WH_GETMESSAGE, procedure, m_hookLibrary.Get(), 0);
        ASSERT_NE(m_hook, nullptr) << GetLastError();
    }

    // The relaunched silent uninstaller, run from a copy where a relaunch would put it, with a summary.
    bool RunRelaunchedCopy(DWORD* exitCode) {
        ScopedHandle copy(StartRelaunchedCopy());
        return copy.IsValid() && EndsInTime(copy.Get(), exitCode);
    }
    HANDLE StartRelaunchedCopy() {
        m_copyDir = Paths::NewGuidTempName(Paths::TempDirectory());
        CreateDirectoryW(m_copyDir.c_str(), nullptr);
        for (const wchar_t* file : {L"Uninstall.exe", L"7z.dll"})
            if (!CopyFileW(Paths::Join(BinDir(), file).c_str(), Paths::Join(m_copyDir, file).c_str(), FALSE))
                return nullptr;
        if (!m_besideCopy.empty() && !CopyFileW(Paths::Join(BinDir(), kFaultingLibrary).c_str(),
                                                Paths::Join(m_copyDir, m_besideCopy).c_str(), FALSE))
            return nullptr;
        std::wstring line = L"\"" + Paths::Join(m_copyDir, L"Uninstall.exe") + L"\" /S /READYUNINSTALL /CHK=" +
                            MakeCallerToken() + L" \"/REPORT=" + m_report + L"\"";
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return nullptr;
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    // Waits for the process to end on its own; past the deadline it is ended and false returned.
    static bool EndsInTime(HANDLE process, DWORD* exitCode) {
        if (WaitForSingleObject(process, kRunDeadlineMs) != WAIT_OBJECT_0) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            return false;
        }
        return GetExitCodeProcess(process, exitCode) != FALSE;
    }

    // One log line names the fault in the library as it was placed; the summary is the copy's, unfinished.
    void ExpectCrashReported(const FaultPlacement& crash) {
        const std::string log = UninstallLogText();
        const std::string module = ModuleName(crash);
        EXPECT_EQ(Count(log, "unhandled exception"), 1u) << log;
        EXPECT_EQ(Count(log, "unhandled exception 0xC0000005 at " + module + "+0x"), 1u) << log;
        EXPECT_NE(ReadFileBytes(m_record).find(module + "|" + crash.faultingEntry), std::string::npos)
            << ReadFileBytes(m_record);

        ExpectSummary(false);
    }

    // The summary is the relaunched copy's, and says whether the run reached its end.
    void ExpectSummary(bool completed) {
        const std::string summary = ReadFileBytes(m_report);
        cJSON* root = cJSON_Parse(summary.c_str());
        const cJSON* road = cJSON_GetObjectItemCaseSensitive(root, "road");
        EXPECT_TRUE(cJSON_IsString(road) && std::string(road->valuestring) == "uninstall") << summary;
        const cJSON* done = cJSON_GetObjectItemCaseSensitive(root, "completed");
        EXPECT_TRUE(cJSON_IsBool(done) && cJSON_IsTrue(done) == completed) << summary;
        cJSON_Delete(root);
    }

    // The relaunched copy crashes where the case puts the library, and reports it.
    void RunCrashCase(const FaultPlacement& crash) {
        PlantFaultingLibrary(crash);
        if (HasFatalFailure()) return;
        DWORD code = 0;
        ASSERT_TRUE(RunRelaunchedCopy(&code)) << "the crashed uninstaller did not end\n" << UninstallLogText();
        EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
        ExpectCrashReported(crash);
        EXPECT_EQ(UninstallLogText().find("CMainWnd::OnClose finish"), std::string::npos);
    }

    testing_support::ScratchDir m_scratch;
    std::wstring m_record, m_report, m_copyDir, m_besideCopy;
    ScopedModule m_hookLibrary;
    HHOOK m_hook = nullptr;
};

TEST_F(CrashE2ETest, HelperExportFaultOnTheEngineSideEndsTheRunReported) { RunCrashCase(kEngineSide); }

TEST_F(CrashE2ETest, NetworkLibraryFaultOnTheWindowThreadEndsTheRunReported) { RunCrashCase(kNetworkLibrary); }

// The hook faults on the window thread every time that thread takes a message; each fault is dropped by the
// system where its callback returns, so the run goes on, completes, and says so.
TEST_F(CrashE2ETest, ProductHookFaultOnTheWindowThreadIsDroppedAndTheRunCompletes) {
    PlantFaultingLibrary(kProductHook);
    if (HasFatalFailure()) return;
    DWORD code = 1;
    ASSERT_TRUE(RunRelaunchedCopy(&code)) << "the uninstaller did not end\n" << UninstallLogText();
    EXPECT_EQ(code, 0u);
    EXPECT_NE(ReadFileBytes(m_record).find(ModuleName(kProductHook) + "|" + kProductHook.faultingEntry),
              std::string::npos)
        << "the hook never faulted on the window thread: " << ReadFileBytes(m_record);
    const std::string log = UninstallLogText();
    EXPECT_EQ(log.find("unhandled exception"), std::string::npos) << log;
    EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
    EXPECT_FALSE(Paths::FileExists(Paths::Join(kInstallDir, Product::kMainProgram)));
    ExpectSummary(true);
}

// Another program on the desktop sends and posts the message by which the engine's worker runs calls on the
// window thread, with a made-up pointer. The window thread is held in a known state meanwhile: the engine
// waits for a file_pe helper program that runs until the test ends it. Nothing runs the pointer; the run
// completes as if nothing had come.
TEST_F(CrashE2ETest, ForgedWindowThreadCallFromAnotherProgramIsIgnored) {
    const std::wstring ready = m_scratch / L"helper.ready";
    ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"korvel_helper.exe").c_str(),
                          Paths::Join(kInstallDir, L"korvelwait.exe").c_str(), FALSE));
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kFilePeKey, L"korvelwait.exe",
                                      L"/sleep=120000 \"/ready=" + ready + L"\""));
    ScopedHandle copy(StartRelaunchedCopy());
    ASSERT_TRUE(copy.IsValid());
    ASSERT_TRUE(WaitFor([&] { return Paths::FileExists(ready) || WaitForSingleObject(copy.Get(), 0) == WAIT_OBJECT_0; },
                        kRunDeadlineMs));
    ASSERT_TRUE(Paths::FileExists(ready)) << "the helper was not started\n" << UninstallLogText();
    const DWORD helperId = static_cast<DWORD>(atol(ReadFileBytes(ready).c_str()));

    HWND callWindow = FindWindowExW(HWND_MESSAGE, nullptr, L"KorvelUIThreadCallWnd", nullptr);
    DWORD owner = 0;
    ASSERT_NE(callWindow, nullptr);
    GetWindowThreadProcessId(callWindow, &owner);
    ASSERT_EQ(owner, GetProcessId(copy.Get()));
    DWORD_PTR answer = 1;
    const WPARAM madeUp = 0x10;
    EXPECT_NE(SendMessageTimeoutW(callWindow, kUIThreadCallMessage, madeUp, 0, SMTO_NORMAL, 20000, &answer), 0)
        << "the window thread did not answer";
    EXPECT_TRUE(PostMessageW(callWindow, kUIThreadCallMessage, madeUp + 0x10, 0));

    ScopedHandle helper(OpenProcess(PROCESS_TERMINATE, FALSE, helperId));
    ASSERT_TRUE(helper.IsValid());
    TerminateProcess(helper.Get(), 0);
    DWORD code = 1;
    ASSERT_TRUE(EndsInTime(copy.Get(), &code)) << UninstallLogText();
    EXPECT_EQ(code, 0u);
    const std::string log = UninstallLogText();
    EXPECT_EQ(log.find("unhandled exception"), std::string::npos) << log;
    EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
    ExpectSummary(true);
}

// The uninstaller's process whose parent is `parent`, opened to wait for it; null when there is none.
HANDLE OpenChildUninstaller(DWORD parent) {
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.IsValid()) return nullptr;
    PROCESSENTRY32W entry = {sizeof(entry)};
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
        if (entry.th32ParentProcessID == parent && lstrcmpiW(entry.szExeFile, Product::kUninstaller) == 0)
            return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    return nullptr;
}

// Started from the installation directory, the first start hands over to its copy and ends with 0 before the
// copy crashes; it writes no summary of its own. The copy's crash is reported as above, by the copy.
TEST_F(CrashE2ETest, FirstStartHandsOverAndTheCrashedCopyWritesTheSummary) {
    const FaultPlacement& crash = kEngineSide;
    PlantFaultingLibrary(crash);
    std::wstring line =
        L"\"" + Paths::Join(kInstallDir, Product::kUninstaller) + L"\" /S \"/REPORT=" + m_report + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ScopedHandle firstStart(pi.hProcess), firstThread(pi.hThread);
    ScopedHandle copy;
    // The copy is caught while it runs: it is made before the first start ends and works for seconds.
    WaitFor(
        [&] {
            copy.Reset(OpenChildUninstaller(pi.dwProcessId));
            return copy.IsValid() || WaitForSingleObject(firstStart.Get(), 0) == WAIT_OBJECT_0;
        },
        60000);
    ASSERT_EQ(WaitForSingleObject(firstStart.Get(), 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD firstCode = 1;
    GetExitCodeProcess(firstStart.Get(), &firstCode);
    EXPECT_EQ(firstCode, 0u) << "the first start's exit code does not depend on its copy";

    ASSERT_TRUE(copy.IsValid()) << "the relaunched copy was not seen running";
    ASSERT_EQ(WaitForSingleObject(copy.Get(), kRunDeadlineMs), static_cast<DWORD>(WAIT_OBJECT_0)) << UninstallLogText();
    DWORD copyCode = 0;
    GetExitCodeProcess(copy.Get(), &copyCode);
    EXPECT_EQ(copyCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    ExpectCrashReported(crash);
}

}  // namespace
