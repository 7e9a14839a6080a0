// The wizard's conductor when the engine cannot start: the run ends instead of waiting for an engine
// that never calls back.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "engine/uninstall_task.h"
#include "ui/windows/main_wnd.h"

namespace {

// A task whose engine thread cannot start, as when the process is out of threads or memory.
class CThreadlessTask : public IUninstallTask {
public:
    int PreInitCheck() override { return kPreInitOk; }
    BOOL InitConfig(HINSTANCE, UINT, const wchar_t*, const wchar_t*) override { return TRUE; }
    BOOL StartUninstall(IUninstallCallback*) override {
        ++starts;
        return FALSE;
    }
    void WriteLog(const wchar_t*) override {}
    BOOL IsGameCenterNotPlayed() override { return FALSE; }
    void SetUninstallGameCenter(BOOL) override {}
    BOOL CheckGameCenterVendor() override { return FALSE; }
    void SetRemoveUserData(BOOL) override {}
    void SetInstallDir(CInstallDirectory) override {}
    void GetInstallDir(wchar_t* buffer, int count) override {
        if (buffer && count > 0) buffer[0] = L'\0';
    }
    void DetachCallback() override {}
    BOOL QueryOption() override { return TRUE; }
    void Reserved() override {}

    std::atomic<int> starts{0};
};

TEST(EngineStartFailureTest, SilentRunEndsWhenTheEngineThreadCannotStart) {
    CThreadlessTask task;
    std::atomic<bool> ended{false};
    std::atomic<int> quitCode{-2};
    // The window lives on its own thread so that a run waiting for ever fails the test instead of hanging it.
    std::thread ui([&] {
        CMainWnd mainWnd(&task, true, nullptr);
        quitCode = mainWnd.RunMessageLoop();
        ended = true;
    });
    for (int i = 0; i < 300 && !ended; ++i) Sleep(50);
    if (!ended) {
        ui.detach();
        FAIL() << "the run waits for an engine that never started";
    }
    ui.join();
    EXPECT_EQ(task.starts.load(), 1);
    EXPECT_EQ(quitCode.load(), 0);
}

}  // namespace
