// The main window on a real message loop under Wine, with an engine stand-in: how it ends when the
// engine cannot start, its size and close rule without remote options, and how it answers a second instance.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "base/product.h"
#include "base/scoped.h"
#include "engine/uninstall_task.h"
#include "tests/ui/windows/recording_task.h"
#include "ui/toolkit/base_wnd.h"
#include "ui/toolkit/ui_resources.h"
#include "ui/windows/main_wnd.h"

namespace {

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
    // Shared with the window's thread, which outlives the test when the run never ends.
    struct Run {
        RecordingTask task{FALSE};
        std::atomic<int> guardReleases{0};
        std::atomic<int> quitCode{-2};
        std::atomic<bool> windowLeft{true};
        ScopedHandle ended{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    };
    auto run = std::make_shared<Run>();
    // The window lives on a thread of its own, so that a run waiting for an end that never comes fails the
    // bound here instead of holding the test until ctest's time-out.
    std::thread ui([run] {
        CMainWnd wnd(&run->task, true, [run] { ++run->guardReleases; });
        run->quitCode = wnd.RunMessageLoop();
        run->windowLeft = OwnMainWindow() != nullptr;
        SetEvent(run->ended.Get());
    });
    if (WaitForSingleObject(run->ended.Get(), 10000) != WAIT_OBJECT_0) {
        ui.detach();
        FAIL() << "still running after 10 s: it waits for an end that never comes";
    }
    ui.join();
    EXPECT_EQ(0, run->quitCode.load());
    EXPECT_EQ(1, run->task.starts.load());
    EXPECT_EQ(1, run->task.detaches.load());
    EXPECT_EQ(1, run->guardReleases.load());
    EXPECT_FALSE(run->windowLeft.load());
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
        // The window shows once it is laid out; on a busy machine that takes a while.
        for (int i = 0; i < 200 && !visible; ++i, Sleep(50)) visible = IsWindowVisible(window);
        GetWindowRect(window, &seen);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(0, wnd.RunMessageLoop());
    user.join();
    EXPECT_TRUE(visible);
    EXPECT_EQ(CMainWnd::kWidth, seen.right - seen.left);
    EXPECT_EQ(CMainWnd::kShortHeight, seen.bottom - seen.top);
    EXPECT_EQ(0, task.starts.load()) << "closing the first window never starts the engine";
}

// A second uninstaller or installer pokes the running wizard with the message the guard posts
// (Product::kSecondInstancePoke), finding it by the product's window class: the window takes it as the request to come
// forward and shows itself again.
TEST(MainWndTest, SecondInstancePokeBringsTheHiddenWindowBack) {
    Ui();
    EXPECT_STREQ(CMainWnd::WndClassName(), Product::kMainWindowClass);
    RecordingTask task(TRUE);
    CMainWnd wnd(&task, false, [] {});
    BOOL hidden = FALSE, back = FALSE;
    std::thread secondInstance([&] {
        HWND window = nullptr;
        for (int i = 0; i < 200 && !window; ++i, Sleep(50)) window = OwnMainWindow();
        if (!window) return;
        for (int i = 0; i < 200 && !IsWindowVisible(window); ++i) Sleep(50);  // shown once laid out
        ShowWindow(window, SW_HIDE);
        hidden = !IsWindowVisible(window);
        PostMessageW(window, Product::kSecondInstancePoke, 0, 0);
        for (int i = 0; i < 100 && !IsWindowVisible(window); ++i) Sleep(50);
        back = IsWindowVisible(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(0, wnd.RunMessageLoop());
    secondInstance.join();
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(back) << "the poke was not taken";
}

// Another program finds the wizard by its class and posts and sends it WM_WIZARD_STEP with the codes that
// would end it or start the removal: the step windows' reports wait in the process, so these change
// nothing. The poke posted after them comes back only once every message before it was handled.
TEST(MainWndTest, WizardStepsFromAnotherSenderNeitherCloseTheWindowNorStartTheEngine) {
    Ui();
    RecordingTask task(TRUE);
    CMainWnd wnd(&task, false, [] {});
    BOOL aliveAfterSends = FALSE, settled = FALSE, aliveAtTheEnd = FALSE;
    std::thread other([&] {
        HWND window = nullptr;
        for (int i = 0; i < 200 && !window; ++i, Sleep(50)) window = OwnMainWindow();
        if (!window) return;
        for (int i = 0; i < 200 && !IsWindowVisible(window); ++i) Sleep(50);  // shown once laid out
        const std::pair<WPARAM, LPARAM> forged[] = {{0, 0},    {3, 1},          {4, 0}, {2, 0},
                                                    {3, 0x13}, {4, 0xdeadbeef}, {1, 1}, {3, -1}};
        for (const auto& step : forged) {
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(window, WM_WIZARD_STEP, step.first, step.second, SMTO_BLOCK, 2000, &answer);
        }
        aliveAfterSends = IsWindow(window);
        ShowWindow(window, SW_HIDE);
        for (const auto& step : forged) PostMessageW(window, WM_WIZARD_STEP, step.first, step.second);
        PostMessageW(window, Product::kSecondInstancePoke, 0, 0);
        for (int i = 0; i < 100 && !IsWindowVisible(window); ++i) Sleep(50);
        settled = IsWindowVisible(window);
        aliveAtTheEnd = IsWindow(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(0, wnd.RunMessageLoop());
    other.join();
    EXPECT_TRUE(aliveAfterSends) << "a sent WM_WIZARD_STEP closed the wizard";
    EXPECT_TRUE(settled) << "the poke after the posted steps never came back";
    EXPECT_TRUE(aliveAtTheEnd) << "a posted WM_WIZARD_STEP closed the wizard";
    EXPECT_EQ(0, task.starts.load()) << "a forged step started the engine";
}
