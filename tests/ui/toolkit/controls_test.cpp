// The control tree and the standard controls in a real window, driven by window messages and read
// back through PrintWindow.
#include <gtest/gtest.h>

#include "tests/ui/toolkit/test_art.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/layer_animate.h"
#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_host_ctrl.h"
#include "ui/toolkit/layer_picture.h"
#include "ui/toolkit/layer_progress.h"
#include "ui/toolkit/skin_resources.h"

using namespace toolkit_test;

namespace {

CImage* Art(int id) { return CSkinResources::Instance()->GetImage(id); }

void Mouse(HWND hwnd, UINT msg, int x, int y) {
    SendMessageW(hwnd, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    Pump(30);
}

}  // namespace

TEST(ButtonTest, FramesFollowHoverAndPressAndTheReleaseSendsTheCommand) {
    EnsureUi();
    TestWindow window;
    CLayerButtonCtrl* button = nullptr;
    window.build = [&](TestWindow* w) {
        button = Add<CLayerButtonCtrl>(w->RootView(), w, 101, RECT{10, 10, 20, 20});
        button->SetImage(Art(TestArt::kStrip3));
    };
    HWND hwnd = window.Open(20, 200, 60, 30);
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(ColourNear(0xFF0000, PrintClient(hwnd).Rgb(15, 15)));
    Mouse(hwnd, WM_MOUSEMOVE, 15, 15);
    EXPECT_TRUE(button->IsHovered());
    EXPECT_TRUE(ColourNear(0x00FF00, PrintClient(hwnd).Rgb(15, 15)));
    Mouse(hwnd, WM_LBUTTONDOWN, 15, 15);
    EXPECT_TRUE(ColourNear(0x0000FF, PrintClient(hwnd).Rgb(15, 15)));
    EXPECT_TRUE(window.commands.empty());
    Mouse(hwnd, WM_LBUTTONUP, 15, 15);
    EXPECT_EQ(std::vector<int>{101}, window.commands);
    EXPECT_TRUE(ColourNear(0x00FF00, PrintClient(hwnd).Rgb(15, 15)));
    Mouse(hwnd, WM_MOUSEMOVE, 50, 25);
    EXPECT_FALSE(button->IsHovered());
}

TEST(ButtonTest, PressingAndReleasingOutsideStillCompletesTheClick) {
    EnsureUi();
    TestWindow window;
    window.build = [&](TestWindow* w) {
        Add<CLayerButtonCtrl>(w->RootView(), w, 102, RECT{10, 10, 20, 20})->SetImage(Art(TestArt::kStrip3));
    };
    HWND hwnd = window.Open(20, 240, 60, 30);
    ASSERT_TRUE(hwnd);
    Mouse(hwnd, WM_MOUSEMOVE, 15, 15);
    Mouse(hwnd, WM_LBUTTONDOWN, 15, 15);
    Mouse(hwnd, WM_MOUSEMOVE, 500, 500);
    Mouse(hwnd, WM_LBUTTONUP, 500, 500);
    EXPECT_EQ(std::vector<int>{102}, window.commands);
    Mouse(hwnd, WM_LBUTTONUP, 15, 15);  // a release without a press sends nothing
    EXPECT_EQ(1u, window.commands.size());
}

TEST(ButtonTest, ADisabledButtonDrawsFrameThreeAsFrameZeroAndSendsNothing) {
    EnsureUi();
    TestWindow window;
    CLayerButtonCtrl* button = nullptr;
    window.build = [&](TestWindow* w) {
        button = Add<CLayerButtonCtrl>(w->RootView(), w, 103, RECT{10, 10, 20, 20});
        button->SetImage(Art(TestArt::kStrip3));
        button->SetEnabled(FALSE, FALSE);
    };
    HWND hwnd = window.Open(20, 280, 60, 30);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(3, button->StateIndex());
    Mouse(hwnd, WM_MOUSEMOVE, 15, 15);
    Mouse(hwnd, WM_LBUTTONDOWN, 15, 15);
    EXPECT_TRUE(ColourNear(0xFF0000, PrintClient(hwnd).Rgb(15, 15)));
    Mouse(hwnd, WM_LBUTTONUP, 15, 15);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_FALSE(button->IsPressed());
}

TEST(CheckboxTest, TheClickTogglesBeforeTheCommandAndTheStripShowsTheCheckedFrames) {
    EnsureUi();
    TestWindow window;
    CLayerCheckboxCtrl *box = nullptr, *fixed = nullptr;
    BOOL checkSeenByCommand = FALSE;
    window.build = [&](TestWindow* w) {
        box = Add<CLayerCheckboxCtrl>(w->RootView(), w, 104, RECT{0, 0, 40, 20});
        box->SetImage(Art(TestArt::kCheck8));
        fixed = Add<CLayerCheckboxCtrl>(w->RootView(), w, 105, RECT{0, 20, 40, 40});
        fixed->SetImage(Art(TestArt::kCheck8));
        fixed->SetToggleOnClick(FALSE);
    };
    HWND hwnd = window.Open(100, 200, 60, 40);
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(ColourNear(0x101010, PrintClient(hwnd).Rgb(5, 10)));  // unchecked, normal; mark centred
    Mouse(hwnd, WM_MOUSEMOVE, 5, 10);
    Mouse(hwnd, WM_LBUTTONDOWN, 5, 10);
    EXPECT_TRUE(ColourNear(0x303030, PrintClient(hwnd).Rgb(5, 10)));  // unchecked, pressed
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
    checkSeenByCommand = box->GetCheck();  // before the posted command is even dispatched
    Pump(30);
    EXPECT_TRUE(checkSeenByCommand);
    EXPECT_EQ(std::vector<int>{104}, window.commands);
    EXPECT_TRUE(ColourNear(0x00A000, PrintClient(hwnd).Rgb(5, 10)));  // checked, hovered
    Mouse(hwnd, WM_MOUSEMOVE, 50, 10);
    EXPECT_TRUE(ColourNear(0xA00000, PrintClient(hwnd).Rgb(5, 10)));  // checked, normal

    Mouse(hwnd, WM_MOUSEMOVE, 5, 30);
    Mouse(hwnd, WM_LBUTTONDOWN, 5, 30);
    Mouse(hwnd, WM_LBUTTONUP, 5, 30);
    EXPECT_FALSE(fixed->GetCheck());
    EXPECT_EQ((std::vector<int>{104, 105}), window.commands);
}

TEST(ProgressTest, BarLengthFollowsPositionOverRange) {
    struct Case {
        unsigned long long range, pos;
        int width;
    } cases[] = {{1000, 0, 0}, {1000, 1, 2}, {1000, 500, 100}, {100, 150, 200}, {0, 5, 0}, {100, 100, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(c.width, CLayerProgress::BarWidth(200, c.pos, c.range)) << c.pos << "/" << c.range;
}

TEST(ProgressTest, DrawnBarIsNoneAtZeroOnePercentAtOneOfAThousandAndFullAboveTheRange) {
    EnsureUi();
    TestWindow window;
    CLayerProgress *colours = nullptr, *pictures = nullptr;
    window.build = [&](TestWindow* w) {
        colours = Add<CLayerProgress>(w->RootView(), w, 106, RECT{0, 0, 200, 10});
        colours->SetColors(RGB(0xDD, 0xDD, 0xDD), RGB(0x33, 0x66, 0xFF));
        pictures = Add<CLayerProgress>(w->RootView(), w, 107, RECT{0, 10, 200, 16});
        pictures->SetImages(Art(TestArt::kBack), Art(TestArt::kBar));
    };
    HWND hwnd = window.Open(100, 300, 200, 20);
    ASSERT_TRUE(hwnd);
    auto barPixels = [&](int y) {
        Pixels p = PrintClient(hwnd);
        int n = 0;
        for (int x = 0; x < 200; ++x) n += ColourNear(0x3366FF, p.Rgb(x, y)) ? 1 : 0;
        return n;
    };
    struct Case {
        unsigned long long range, pos;
        int bar;
    } cases[] = {{1000, 0, 0}, {1000, 1, 2}, {1000, 250, 50}, {1000, 5000, 200}, {0, 5, 0}};
    for (const Case& c : cases) {
        colours->SetRange(c.range, TRUE);
        colours->SetPos(c.pos, TRUE);
        pictures->SetRange(c.range, TRUE);
        pictures->SetPos(c.pos, TRUE);
        Pump(60);
        EXPECT_EQ(c.bar, barPixels(5)) << c.pos << "/" << c.range << " colours";
        EXPECT_EQ(c.bar, barPixels(13)) << c.pos << "/" << c.range << " pictures";
        Pixels p = PrintClient(hwnd);
        EXPECT_TRUE(ColourNear(c.bar == 200 ? 0x3366FF : 0xDDDDDD, p.Rgb(199, 5)));
    }
}

TEST(ProgressTest, SpecialProgressRunsAHighlightAheadOfTheBar) {
    EnsureUi();
    TestWindow window;
    CLayerProgressSpecial* bar = nullptr;
    window.build = [&](TestWindow* w) {
        bar = Add<CLayerProgressSpecial>(w->RootView(), w, 108, RECT{0, 0, 200, 10});
        bar->SetColors(RGB(0xDD, 0xDD, 0xDD), RGB(0x33, 0x66, 0xFF));
        bar->SetHighlightColor(RGB(0xFF, 0x00, 0x00));
    };
    HWND hwnd = window.Open(100, 340, 200, 10);
    ASSERT_TRUE(hwnd);
    bar->SetPos(20, TRUE);
    bar->Start(TRUE);
    EXPECT_TRUE(bar->IsRunning());
    Pump(700);  // three ticks or more, each 2 of 100
    EXPECT_GE(bar->GetHighlight(), 24u);
    Pixels p = PrintClient(hwnd);
    EXPECT_TRUE(ColourNear(0x3366FF, p.Rgb(20, 5)));  // the bar itself
    EXPECT_TRUE(ColourNear(0xFF0000, p.Rgb(42, 5)));  // the highlight ahead of it
    bar->SetPos(100, TRUE);                           // the end stops the highlight
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_EQ(0u, window.RunningTimerCount());
    bar->Start(TRUE);  // nothing to wait for at the end
    EXPECT_FALSE(bar->IsRunning());
}

TEST(ControlTreeTest, PagesHideControlsFromDrawingAndTheMouse) {
    EnsureUi();
    TestWindow window;
    CLayerControlGroup* pages = nullptr;
    CLayerButtonCtrl *one = nullptr, *two = nullptr;
    window.build = [&](TestWindow* w) {
        pages = Add<CLayerControlGroup>(w->RootView(), w, 0, RECT{0, 0, 40, 20});
        one = Add<CLayerButtonCtrl>(pages, w, 109, RECT{10, 5, 20, 15});
        one->SetImage(Art(TestArt::kStrip3));
        one->SetPage(1, FALSE);
        two = Add<CLayerButtonCtrl>(pages, w, 110, RECT{10, 5, 20, 15});
        two->SetPage(2, FALSE);
        pages->SetPage(1, FALSE);
    };
    HWND hwnd = window.Open(400, 200, 40, 20);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(one, window.RootView()->ChildFromPoint(15, 10));
    EXPECT_TRUE(ColourNear(0xFF0000, PrintClient(hwnd).Rgb(15, 10)));
    pages->SetPage(2, TRUE);
    Pump(60);
    EXPECT_EQ(two, window.RootView()->ChildFromPoint(15, 10));
    EXPECT_TRUE(ColourNear(0xFFFFFF, PrintClient(hwnd).Rgb(15, 10)));  // the second has no picture
    EXPECT_EQ(nullptr, window.RootView()->ChildFromPoint(2, 2));       // the group's empty area
    EXPECT_EQ(one, pages->FindChild(109));
    EXPECT_EQ(nullptr, window.RootView()->FindChild(109));  // not a direct child
}

TEST(ControlTreeTest, RemovingTheHoveredControlClearsTheReferenceAndAMoveRepaintsBothPlaces) {
    EnsureUi();
    TestWindow window;
    CLayerControlGroup* group = nullptr;
    CLayerButtonCtrl* moving = nullptr;
    window.build = [&](TestWindow* w) {
        group = Add<CLayerControlGroup>(w->RootView(), w, 0, RECT{0, 0, 60, 20});
        Add<CLayerButtonCtrl>(group, w, 111, RECT{0, 0, 10, 10});
        moving = Add<CLayerButtonCtrl>(w->RootView(), w, 112, RECT{30, 10, 40, 20});
        moving->SetImage(Art(TestArt::kStrip3));
    };
    HWND hwnd = window.Open(400, 240, 60, 20);
    ASSERT_TRUE(hwnd);
    Mouse(hwnd, WM_MOUSEMOVE, 5, 5);
    Mouse(hwnd, WM_LBUTTONDOWN, 5, 5);
    ASSERT_NE(nullptr, window.RootView()->GetHoverChild());
    window.RootView()->RemoveChild(group, TRUE, TRUE);  // the hovered and pressed button goes with its group
    EXPECT_EQ(nullptr, window.RootView()->GetHoverChild());
    EXPECT_EQ(nullptr, window.RootView()->GetPressedChild());
    Mouse(hwnd, WM_MOUSEMOVE, 6, 6);
    Mouse(hwnd, WM_LBUTTONUP, 6, 6);
    EXPECT_TRUE(window.commands.empty());

    EXPECT_TRUE(ColourNear(0xFF0000, PrintClient(hwnd).Rgb(35, 15)));
    moving->MoveTo(45, 10, TRUE);
    Pump(60);
    Pixels p = PrintClient(hwnd);
    EXPECT_TRUE(ColourNear(0xFFFFFF, p.Rgb(35, 15)));  // the old place was repainted
    EXPECT_TRUE(ColourNear(0xFF0000, p.Rgb(50, 15)));
}

TEST(ImageCtrlTest, SizesItselfToThePictureAndDrawsCentredOrAsANineGrid) {
    EnsureUi();
    TestWindow window;
    CLayerImageCtrl *sized = nullptr, *grid = nullptr;
    window.build = [&](TestWindow* w) {
        sized = new CLayerImageCtrl;
        sized->Create(w->Handle(), w, 113, RECT{0, 0, 1, 1}, CLayerControlBase::kLayoutSizeToImage);
        sized->SetImage(Art(TestArt::kNine), FALSE);
        w->RootView()->AddChild(sized);
        grid = Add<CLayerImageCtrl>(w->RootView(), w, 114, RECT{30, 0, 90, 40});
        grid->SetImage(Art(TestArt::kNine), FALSE);
        grid->SetNineGrid(RECT{5, 5, 15, 15});
        Add<CLayerImageCtrl>(w->RootView(), w, 115, RECT{100, 0, 140, 40})->SetImage(Art(TestArt::kNine), FALSE);
    };
    HWND hwnd = window.Open(500, 300, 140, 40);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(20, sized->GetRect().right);
    EXPECT_EQ(20, sized->GetRect().bottom);
    Pixels p = PrintClient(hwnd);
    EXPECT_EQ(p.Rgb(2, 2), p.Rgb(32, 2));     // nine-grid top-left corner
    EXPECT_EQ(p.Rgb(17, 17), p.Rgb(87, 37));  // bottom-right corner at the far end
    EXPECT_EQ(p.Rgb(2, 2), p.Rgb(112, 12));   // centred picture: its top-left at (110, 10)
}

TEST(AnimateTest, PlaysFramesAndANonLoopingAnimationReportsItsEnd) {
    EnsureUi();
    TestWindow window;
    CLayerAnimateCtrl* animation = nullptr;
    window.build = [&](TestWindow* w) {
        animation = Add<CLayerAnimateCtrl>(w->RootView(), w, 116, RECT{0, 0, 10, 10});
        animation->SetFrames(Art(TestArt::kStrip3), 5, FALSE);
    };
    HWND hwnd = window.Open(500, 360, 20, 10);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(20u, animation->Interval());  // kept within 20-30000 ms
    animation->Play();
    EXPECT_TRUE(animation->IsPlaying());
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 2000 && animation->IsPlaying()) Pump(10);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(0, animation->CurrentFrame());
    Pump(30);
    EXPECT_EQ(std::vector<WPARAM>{116}, window.animationEnds);
    EXPECT_EQ(0u, window.RunningTimerCount());
}

TEST(HostCtrlTest, AHostedWindowFollowsTheControlsPlaceAndItsGroupsPage) {
    EnsureUi();
    TestWindow window;
    CLayerControlGroup* pages = nullptr;
    CLayerCtrl* host = nullptr;
    window.build = [&](TestWindow* w) {
        pages = Add<CLayerControlGroup>(w->RootView(), w, 0, RECT{10, 10, 110, 50});
        host = Add<CLayerCtrl>(pages, w, 117, RECT{5, 5, 85, 25});
        host->SetPage(1, FALSE);
        HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, w->Handle(), nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        host->Attach(edit);
    };
    HWND hwnd = window.Open(600, 100, 120, 60);
    ASSERT_TRUE(hwnd);
    HWND edit = host->Hosted();
    RECT rect;
    GetWindowRect(edit, &rect);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(15, rect.left);
    EXPECT_EQ(15, rect.top);
    EXPECT_EQ(95, rect.right);
    EXPECT_TRUE(IsWindowVisible(edit));
    pages->SetPage(2, TRUE);
    EXPECT_FALSE(IsWindowVisible(edit));
    pages->SetPage(1, TRUE);
    EXPECT_TRUE(IsWindowVisible(edit));
    pages->SetVisible(FALSE, TRUE);
    EXPECT_FALSE(IsWindowVisible(edit));
    pages->SetVisible(TRUE, TRUE);
    host->MoveTo(0, 0, TRUE);
    GetWindowRect(edit, &rect);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(10, rect.left);
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_EQ(edit, host->Detach());
    EXPECT_TRUE(IsWindow(edit));  // never destroyed by the control
}
