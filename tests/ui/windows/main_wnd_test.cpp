// The main window on a real message loop under Wine, with an engine stand-in: how it ends when the
// engine cannot start, and its size and close rule without remote options.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/uninstall_task.h"
#include "ui/toolkit/ui_resources.h"
#include "ui/windows/main_wnd.h"

namespace {

// Records what the windows ask of the engine; the engine itself never runs.
class RecordingTask : public IUninstallTask {
public:
    explicit RecordingTask(BOOL threadStarts) : m_threadStarts(threadStarts) {}
    int PreInitCheck() override { return kPreInitOk; }
    BOOL InitConfig(HINSTANCE, UINT, const wchar_t*, const wchar_t*) override { return TRUE; }
    BOOL StartUninstall(IUninstallCallback*) override {
        ++starts;
        return m_threadStarts;
    }
    void WriteLog(const wchar_t*) override {}
    BOOL IsGameCenterNotPlayed() override { return TRUE; }
    void SetUninstallGameCenter(BOOL) override {}
    BOOL CheckGameCenterVendor() override { return FALSE; }
    void SetRemoveUserData(BOOL) override {}
    void SetInstallDir(const wchar_t*) override {}
    void GetInstallDir(wchar_t* buffer, int count) override {
        if (count > 0) buffer[0] = L'\0';
    }
    void DetachCallback() override { ++detaches; }
    BOOL QueryOption() override { return TRUE; }
    void Reserved() override {}

    std::atomic<int> starts{0};
    std::atomic<int> detaches{0};

private:
    BOOL m_threadStarts;
};

// The main window of this process (tests in other processes may have theirs).
HWND OwnMainWindow() {
    for (HWND window = FindWindowExW(nullptr, nullptr, CMainWnd::WndClassName(), nullptr); window;
         window = FindWindowExW(nullptr, window, CMainWnd::WndClassName(), nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) return window;
    }
    return nullptr;
}

UiResources& Ui() {
    static UiResources ui;
    return ui;
}

}  // namespace

TEST(MainWndTest, SilentRunWhoseEngineCannotStartEndsWithoutWaiting) {
    Ui();
    RecordingTask task(FALSE);
    int guardReleases = 0;
    CMainWnd wnd(&task, true, [&] { ++guardReleases; });
    DWORD start = GetTickCount();
    EXPECT_EQ(0, wnd.RunMessageLoop());
    EXPECT_LT(GetTickCount() - start, 10000u) << "it must not wait for an end that never comes";
    EXPECT_EQ(1, task.starts.load());
    EXPECT_EQ(1, task.detaches.load());
    EXPECT_EQ(1, guardReleases);
    EXPECT_EQ(nullptr, OwnMainWindow());
}

TEST(MainWndTest, WithoutRemedyOptionsTheWindowIsShortAndItsCloseKeepsTheProduct) {
    Ui();
    RecordingTask task(TRUE);
    CMainWnd wnd(&task, false, [] {});
    RECT seen = {};
    BOOL visible = FALSE;
    std::thread user([&] {
        HWND window = nullptr;
        for (int i = 0; i < 200 && !window; ++i, Sleep(50)) window = OwnMainWindow();
        if (!window) return;
        Sleep(200);
        GetWindowRect(window, &seen);
        visible = IsWindowVisible(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(0, wnd.RunMessageLoop());
    user.join();
    EXPECT_TRUE(visible);
    EXPECT_EQ(CMainWnd::kWidth, seen.right - seen.left);
    EXPECT_EQ(CMainWnd::kShortHeight, seen.bottom - seen.top);
    EXPECT_EQ(0, task.starts.load()) << "closing the first window never starts the engine";
}
