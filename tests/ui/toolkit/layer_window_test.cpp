// The window base on real windows under Wine: timers, tooltip, both paint paths read back through
// PrintWindow, the background cache, and which points drag the window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/ui/toolkit/test_art.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_step_wnd.h"
#include "ui/toolkit/layer_picture.h"
#include "ui/toolkit/skin_resources.h"
#include "ui/toolkit/skin_table.h"

using namespace toolkit_test;

namespace {

// Counts the ticks routed to it.
class TickCounter : public CLayerControlBase {
public:
    TickCounter() : CLayerControlBase(kKindLabel) {}
    void OnTimer(UINT) override { ++ticks; }
    int ticks = 0;
};

CLayerControlGroup* AddGroup(CLayerControlGroup* parent, ILayerWindow* host, RECT rect, COLORREF colour) {
    auto* group = Add<CLayerControlGroup>(parent, host, 0, rect);
    group->SetBkColor(colour, FALSE);
    return group;
}

bool SameRect(RECT a, RECT b) { return EqualRect(&a, &b) != FALSE; }

int g_addTools = 0;
WNDPROC g_tooltipProc = nullptr;
LRESULT CALLBACK CountingTooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == TTM_ADDTOOLW) ++g_addTools;
    return CallWindowProcW(g_tooltipProc, hwnd, msg, wParam, lParam);
}

}  // namespace

TEST(LayerWindowTest, TwoControlsWithOneTimerIdShareOneSystemTimerAndOneKillStopsBoth) {
    EnsureUi();
    TestWindow window;
    TickCounter *first = nullptr, *second = nullptr;
    window.build = [&](TestWindow* w) {
        first = Add<TickCounter>(w->RootView(), w, 77, RECT{0, 0, 10, 10});
        second = Add<TickCounter>(w->RootView(), w, 77, RECT{10, 0, 20, 10});
    };
    ASSERT_TRUE(window.Open(10, 10, 40, 20));
    first->StartTimer(15);
    second->StartTimer(5000);  // only counts: the running 15 ms timer keeps its interval
    EXPECT_EQ(1u, window.RunningTimerCount());
    Pump(400);
    EXPECT_GE(first->ticks, 5);
    EXPECT_EQ(first->ticks, second->ticks);  // one system timer, routed to both

    first->StopTimer();
    EXPECT_EQ(0u, window.RunningTimerCount());
    int before = second->ticks;
    Pump(200);
    EXPECT_EQ(before, second->ticks);
    EXPECT_FALSE(window.KillLayerTimer(77));
    EXPECT_FALSE(window.KillLayerTimer(78));
}

// Another sender that finds a toolkit window posts and sends it every private message number of the
// toolkit, and WM_TIMER, with wild parameters (keys, ids, small numbers, addresses): the window neither
// reports a step, nor runs a command, nor ticks a control, nor frees or reads anything the message names.
TEST(LayerWindowTest, PrivateMessagesFromAnotherSenderChangeNothing) {
    EnsureUi();
    constexpr int kCancel = 301, kDefault = 302, kCounter = 77;
    TestWindow window;
    TickCounter* counter = nullptr;
    window.build = [&](TestWindow* w) {
        Add<CLayerButtonCtrl>(w->RootView(), w, kCancel, RECT{0, 0, 10, 10});
        Add<CLayerButtonCtrl>(w->RootView(), w, kDefault, RECT{10, 0, 20, 10});
        counter = Add<TickCounter>(w->RootView(), w, kCounter, RECT{20, 0, 30, 10});
        w->SetCancelControl(kCancel);
        w->SetDefaultControls({kDefault});
    };
    ASSERT_TRUE(window.Open(10, 10, 40, 20));
    int foreignData = 0;
    const UINT messages[] = {WM_WIZARD_STEP, WM_LAYER_INVALIDATE, WM_LAYER_CAPTIONPRESS, 0x3403, 0x3404, WM_TIMER};
    const LPARAM values[] = {0,         1,         3,        4,          VK_TAB,
                             VK_RETURN, VK_ESCAPE, kCounter, 0xdeadbeef, reinterpret_cast<LPARAM>(&foreignData)};
    const HWND hwnd = window.Handle();
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (UINT msg : messages)
            for (LPARAM wParam : values)
                for (LPARAM lParam : values) {
                    if (msg == WM_TIMER && lParam) continue;  // a timer procedure's address is the platform's check
                    PostMessageW(hwnd, msg, static_cast<WPARAM>(wParam), lParam);
                    DWORD_PTR answer = 0;
                    SendMessageTimeoutW(hwnd, msg, static_cast<WPARAM>(wParam), lParam, SMTO_BLOCK, 2000, &answer);
                }
        done = true;
    });
    for (int i = 0; i < 3000 && !done; ++i) Pump(10);
    sender.join();
    MSG msg;  // what is still queued (the sender has ended: nothing more comes)
    for (int i = 0; i < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&msg);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(window.steps.empty()) << "a step report came from the message";
    EXPECT_TRUE(window.commands.empty()) << "a key in the message pressed a control";
    EXPECT_EQ(0, counter->ticks) << "a timer id in the message ticked a control";
    EXPECT_EQ(0, foreignData);
}

TEST(LayerWindowTest, ShowingTheSameTooltipTwiceRegistersItOnce) {
    EnsureUi();
    TestWindow window;
    ASSERT_TRUE(window.Open(10, 10, 40, 20));
    window.ShowTooltip(FALSE, L"");
    HWND tip = window.TooltipWindow();
    ASSERT_NE(nullptr, tip);
    g_addTools = 0;
    g_tooltipProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingTooltipProc)));

    window.ShowTooltip(TRUE, L"卸载提示");
    window.ShowTooltip(TRUE, L"卸载提示");
    EXPECT_EQ(1, g_addTools);
    EXPECT_EQ(1, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
    window.ShowTooltip(TRUE, L"another text");
    EXPECT_EQ(2, g_addTools);
    EXPECT_EQ(1, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
    window.ShowTooltip(FALSE, L"");
    EXPECT_EQ(0, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
    window.ShowTooltip(TRUE, L"another text");  // hidden then shown again: registered again
    EXPECT_EQ(3, g_addTools);
}

TEST(LayerWindowTest, LayeredUpdateWithARectangleChangesOnlyThePixelsInsideIt) {
    EnsureUi();
    TestLayeredWindow window;
    CLayerControlGroup *left = nullptr, *right = nullptr;
    window.build = [&](TestLayeredWindow* w) {
        left = AddGroup(w->RootView(), w, RECT{0, 0, 50, 40}, RGB(255, 0, 0));
        right = AddGroup(w->RootView(), w, RECT{50, 0, 100, 40}, RGB(0, 0, 255));
    };
    ASSERT_TRUE(window.Open(60, 60, 100, 40));
    Pixels before = PrintClient(window.Handle());
    ASSERT_EQ(100, before.width);
    EXPECT_TRUE(ColourNear(0xFF0000, before.Rgb(10, 10)));
    EXPECT_TRUE(ColourNear(0x0000FF, before.Rgb(80, 10)));

    left->SetBkColor(RGB(0, 255, 0), FALSE);
    right->SetBkColor(RGB(0, 255, 0), FALSE);
    const RECT part = {0, 0, 50, 40};
    window.InvalidateLayer(&part, FALSE);
    Pump(100);
    Pixels after = PrintClient(window.Handle());
    EXPECT_TRUE(ColourNear(0x00FF00, after.Rgb(10, 10)));
    EXPECT_TRUE(ColourNear(0x00FF00, after.Rgb(49, 39)));
    EXPECT_TRUE(ColourNear(0x0000FF, after.Rgb(50, 0)));  // outside the rectangle: the earlier picture
    EXPECT_TRUE(ColourNear(0x0000FF, after.Rgb(99, 39)));

    window.InvalidateLayer(nullptr, FALSE);
    Pump(100);
    EXPECT_TRUE(ColourNear(0x00FF00, PrintClient(window.Handle()).Rgb(80, 10)));
}

// A window dragged to a screen of 144 DPI: controls (in a group too), pictures, fonts and native children
// are remade for it and the window takes the suggested rectangle; back at 96 all is as it was.
TEST(LayerWindowTest, ANewDpiScalesControlsPicturesFontsAndChildrenAndTakesTheSuggestedRectangle) {
    EnsureUi();
    CSkinResources* skin = CSkinResources::Instance();
    TestWindow window;
    CLayerButtonCtrl* close = nullptr;
    CLayerCheckboxCtrl* card = nullptr;
    HWND edit = nullptr;
    HFONT font96 = CDefaultFontFace::Instance()->GetHFont(96);
    window.build = [&](TestWindow* w) {
        close = new CLayerButtonCtrl;
        close->CreateScaled(w->Handle(), w, 1, RECT{10, 4, 28, 22});
        close->SetImage(skin->GetImage(Skin::kImageClose, w->GetDpi()));
        close->SetFont(skin->GetFont(Skin::kFont14, w->GetDpi()));
        w->RootView()->AddChild(close);
        auto* group = Add<CLayerControlGroup>(w->RootView(), w, 0, RECT{0, 30, 240, 150});
        card = new CLayerCheckboxCtrl;
        card->CreateScaled(w->Handle(), w, 2, RECT{5, 6, 203, 114});
        card->SetImage(skin->GetImage(Skin::kImageRemedyCard1, w->GetDpi()));
        group->AddChild(card);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 20, 160, 100, 20, w->Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font96), FALSE);
    };
    ASSERT_TRUE(window.Open(100, 100, 240, 190));
    ASSERT_EQ(96u, window.GetDpi());

    RECT suggested = {90, 80, 90 + 360, 80 + 285};
    SendMessageW(window.Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump(100);
    EXPECT_EQ(144u, window.GetDpi());
    RECT placed = {};
    GetWindowRect(window.Handle(), &placed);
    EXPECT_TRUE(SameRect(placed, suggested));
    EXPECT_TRUE(SameRect(close->GetRect(), RECT{15, 6, 15 + 27, 6 + 27}));
    EXPECT_TRUE(SameRect(card->GetRect(), RECT{8, 9, 8 + 297, 9 + 162}));
    EXPECT_TRUE(SameRect(card->GetParent()->GetRect(), RECT{0, 45, 360, 45 + 180}));
    EXPECT_EQ(skin->GetImage(Skin::kImageClose, 144), close->GetImage());
    EXPECT_EQ(skin->GetImage(Skin::kImageRemedyCard1, 144), card->GetImage());
    EXPECT_EQ(skin->GetFont(Skin::kFont14, 144), close->GetFont());
    RECT editRect = {};
    GetWindowRect(edit, &editRect);
    MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&editRect), 2);
    EXPECT_TRUE(SameRect(editRect, RECT{30, 240, 180, 270}));
    EXPECT_EQ(reinterpret_cast<LRESULT>(CDefaultFontFace::Instance()->GetHFont(144)),
              SendMessageW(edit, WM_GETFONT, 0, 0));
    // The back buffer follows.
    EXPECT_EQ(360, PrintClient(window.Handle()).width);

    RECT back = {100, 100, 340, 290};
    SendMessageW(window.Handle(), 0x02E0, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));
    Pump(100);
    EXPECT_TRUE(SameRect(close->GetRect(), RECT{10, 4, 28, 22}));
    EXPECT_TRUE(SameRect(card->GetRect(), RECT{5, 6, 203, 114}));
    EXPECT_EQ(skin->GetImage(Skin::kImageRemedyCard1), card->GetImage());
    EXPECT_EQ(reinterpret_cast<LRESULT>(font96), SendMessageW(edit, WM_GETFONT, 0, 0));
}

TEST(LayerWindowTest, DoubleBufferedWindowPaintsBackgroundOnceAndControlsEveryTime) {
    EnsureUi();
    TestWindow window;
    window.background = RGB(10, 20, 30);
    CLayerControlGroup* box = nullptr;
    window.build = [&](TestWindow* w) { box = AddGroup(w->RootView(), w, RECT{20, 10, 40, 30}, RGB(200, 0, 0)); };
    ASSERT_TRUE(window.Open(200, 60, 80, 40));
    Pixels first = PrintClient(window.Handle());
    EXPECT_TRUE(ColourNear(0x0A141E, first.Rgb(2, 2)));
    EXPECT_TRUE(ColourNear(0xC80000, first.Rgb(25, 15)));
    EXPECT_EQ(1, window.backgroundPaints);

    box->SetBkColor(RGB(0, 200, 0), TRUE);
    Pump(100);
    EXPECT_TRUE(ColourNear(0x00C800, PrintClient(window.Handle()).Rgb(25, 15)));
    EXPECT_EQ(1, window.backgroundPaints);  // the background came from the cache

    SetWindowPos(window.Handle(), nullptr, 0, 0, 120, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(100);
    Pixels resized = PrintClient(window.Handle());
    EXPECT_EQ(120, resized.width);
    EXPECT_TRUE(ColourNear(0x0A141E, resized.Rgb(110, 45)));
    EXPECT_EQ(2, window.backgroundPaints);  // a new size renders the background once more

    window.InvalidateLayer(nullptr, TRUE);
    Pump(100);
    EXPECT_EQ(3, window.backgroundPaints);
    EXPECT_EQ(1, SendMessageW(window.Handle(), WM_ERASEBKGND, 0, 0));
}

TEST(LayerWindowTest, BackgroundAndDragThroughControlsDragButtonsDoNot) {
    EnsureUi();
    TestWindow window;
    CLayerLabelCtrl* clickableLabel = nullptr;
    CLayerButtonCtrl* disabled = nullptr;
    window.build = [&](TestWindow* w) {
        Add<CLayerLabelCtrl>(w->RootView(), w, 1, RECT{0, 0, 40, 20});
        Add<CLayerButtonCtrl>(w->RootView(), w, 2, RECT{40, 0, 80, 20});
        Add<CLayerImageCtrl>(w->RootView(), w, 3, RECT{0, 20, 40, 40});
        clickableLabel = Add<CLayerLabelCtrl>(w->RootView(), w, 4, RECT{40, 20, 80, 40});
        clickableLabel->SetClickable(TRUE);
        CLayerControlGroup* group = AddGroup(w->RootView(), w, RECT{80, 0, 120, 40}, kNoColor);
        disabled = Add<CLayerButtonCtrl>(group, w, 5, RECT{0, 0, 40, 20});
        disabled->SetEnabled(FALSE, FALSE);
    };
    ASSERT_TRUE(window.Open(300, 100, 160, 40));
    auto hit = [&](int x, int y) {
        return SendMessageW(window.Handle(), WM_NCHITTEST, 0, MAKELPARAM(300 + x, 100 + y));
    };
    EXPECT_EQ(HTCAPTION, hit(10, 10));   // label
    EXPECT_EQ(HTCLIENT, hit(50, 10));    // button
    EXPECT_EQ(HTCAPTION, hit(10, 30));   // picture
    EXPECT_EQ(HTCLIENT, hit(50, 30));    // clickable label
    EXPECT_EQ(HTCLIENT, hit(90, 10));    // a disabled button in a group is still a button
    EXPECT_EQ(HTCAPTION, hit(90, 30));   // the group's empty area
    EXPECT_EQ(HTCAPTION, hit(140, 10));  // background
    window.SetDragByBackground(FALSE);
    EXPECT_EQ(HTCLIENT, hit(140, 10));
}

namespace {

// A wizard step window as the wizard builds them: created on first show, reporting its step.
class StepWindow : public CLayerStepWnd<StepWindow> {
public:
    int inits = 0;
    void Finish(LPARAM argument) { NotifyStep(kStepProgress, argument); }

protected:
    void OnInitLayer() override {
        ++inits;
        SetWindowPos(Handle(), nullptr, 40, 400, 120, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

}  // namespace

TEST(LayerStepWndTest, ShowCreatesOnceHideKeepsTheControlsAndTheStepReachesTheNotifyWindow) {
    EnsureUi();
    TestWindow notify;
    ASSERT_TRUE(notify.Open(200, 400, 40, 20));
    StepWindow step;
    step.SetNotifyWnd(notify.Handle());
    step.ShowWnd();
    ASSERT_TRUE(step.IsAlive());
    EXPECT_TRUE(IsWindowVisible(step.Handle()));
    EXPECT_EQ(static_cast<LONG>(CLayerWindowBase::kStyle), GetWindowLongW(step.Handle(), GWL_STYLE) & ~WS_VISIBLE);
    RECT rect;
    GetWindowRect(step.Handle(), &rect);
    EXPECT_EQ(120, rect.right - rect.left);
    step.HideWnd();
    EXPECT_FALSE(IsWindowVisible(step.Handle()));
    step.ShowWnd();
    EXPECT_EQ(1, step.inits);  // built once, shown again

    step.Finish(1);
    Pump(30);
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{kStepProgress, 1}}), notify.steps);
    step.DestroyWnd();
    EXPECT_FALSE(step.IsAlive());
    step.DestroyWnd();  // a second time does nothing
}
