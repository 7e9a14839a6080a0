// The keyboard focus of a toolkit window: Tab order by place, the focus mark in the window's picture,
// Space, Enter and Esc, arrow groups, edit boxes in the order, and the focus events.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <string>

#include "base/scoped.h"
#include "tests/ui/toolkit/test_art.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_host_ctrl.h"
#include "ui/toolkit/layer_picture.h"
#include "ui/toolkit/skin_resources.h"

using namespace toolkit_test;

namespace {

constexpr DWORD kAccent = 0x1F7FE8;  // the focus mark (0xRRGGBB as Pixels reads it)

void Key(HWND hwnd, UINT vk) {
    SendMessageW(hwnd, WM_KEYDOWN, vk, 1);
    SendMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
    Pump(30);
}

// Shift+Tab as the window sees it: the key state is the thread's, set through the keyboard state.
void ShiftTab(HWND hwnd) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    Key(hwnd, VK_TAB);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

// Whether the two-pixel mark stands one pixel outside `r` (window coordinates) on all four sides.
bool MarkAround(const Pixels& p, RECT r) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const POINT marks[] = {{r.left - 3, cy}, {r.left - 2, cy}, {r.right + 1, cy},  {r.right + 2, cy},
                           {cx, r.top - 3},  {cx, r.top - 2},  {cx, r.bottom + 1}, {cx, r.bottom + 2}};
    for (const POINT& m : marks)
        if (!ColourNear(kAccent, p.Rgb(m.x, m.y))) return false;
    return ColourNear(0xFFFFFF, p.Rgb(r.left - 1, cy));  // the gap between control and mark
}

int Differences(const Pixels& a, const Pixels& b) {
    int n = 0;
    for (size_t i = 0; i < a.data.size() && i < b.data.size(); ++i)
        n += (a.data[i] & 0xFFFFFF) != (b.data[i] & 0xFFFFFF);
    return n;
}

// Whether no pixel of the mark's ring around `r` differs from `background`.
bool NoMarkAround(const Pixels& p, RECT r, DWORD background) {
    InflateRect(&r, 3, 3);
    for (int x = r.left; x < r.right; ++x)
        for (int y : {r.top, r.top + 1, r.bottom - 2, r.bottom - 1})
            if (!ColourNear(background, p.Rgb(x, y))) return false;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x : {r.left, r.left + 1, r.right - 2, r.right - 1})
            if (!ColourNear(background, p.Rgb(x, y))) return false;
    return true;
}

// Controls added out of reading order: two rows (the right-hand one of the first row stands 6 pixels
// higher), a group below them, a hidden, a disabled and a decorative button, and labels.
template <typename Window>
struct FocusFixtureT {
    Window window;
    CLayerButtonCtrl *first = nullptr, *second = nullptr, *third = nullptr, *inGroup = nullptr;
    CLayerCheckboxCtrl* box = nullptr;
    HWND Open() {
        window.build = [this](Window* w) {
            CLayerControlGroup* root = w->RootView();
            Add<CLayerLabelCtrl>(root, w, 50, RECT{0, 0, 200, 8});
            box = Add<CLayerCheckboxCtrl>(root, w, 104, RECT{20, 60, 120, 70});
            box->SetImage(CSkinResources::Instance()->GetImage(TestArt::kCheck8));
            second = Add<CLayerButtonCtrl>(root, w, 102, RECT{100, 14, 130, 24});
            first = Add<CLayerButtonCtrl>(root, w, 101, RECT{20, 20, 50, 30});
            third = Add<CLayerButtonCtrl>(root, w, 103, RECT{150, 20, 180, 30});
            Add<CLayerButtonCtrl>(root, w, 106, RECT{20, 40, 50, 50})->SetVisible(FALSE, FALSE);
            Add<CLayerButtonCtrl>(root, w, 107, RECT{60, 40, 90, 50})->SetEnabled(FALSE, FALSE);
            Add<CLayerButtonCtrl>(root, w, 108, RECT{100, 40, 130, 50})->SetTabStop(FALSE);
            auto* group = Add<CLayerControlGroup>(root, w, 60, RECT{10, 80, 190, 110});
            inGroup = Add<CLayerButtonCtrl>(group, w, 105, RECT{10, 5, 40, 15});  // window (20, 85)
            for (CLayerButtonCtrl* b : {first, second, third, inGroup})
                b->SetImage(CSkinResources::Instance()->GetImage(TestArt::kStrip3));
            w->SetDefaultControls({103});
            w->SetCancelControl(102);
        };
        return window.Open(30, 300, 200, 120);
    }
};
using FocusFixture = FocusFixtureT<TestWindow>;

}  // namespace

TEST(FocusTest, TabFollowsTheReadingOrderAndShiftTabGoesBack) {
    EnsureUi();
    FocusFixture f;
    HWND hwnd = f.Open();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(nullptr, f.window.FocusedControl());
    const std::vector<ILayerControl*> order = {f.first, f.second, f.third, f.box, f.inGroup};
    EXPECT_EQ(order, f.window.FocusStops());
    for (ILayerControl* expected : order) {
        Key(hwnd, VK_TAB);
        EXPECT_EQ(expected, f.window.FocusedControl());
    }
    Key(hwnd, VK_TAB);  // past the last: back to the first
    EXPECT_EQ(f.first, f.window.FocusedControl());
    ShiftTab(hwnd);
    EXPECT_EQ(f.inGroup, f.window.FocusedControl());
    ShiftTab(hwnd);
    EXPECT_EQ(f.box, f.window.FocusedControl());
}

TEST(FocusTest, AFocusedControlThatHidesLetsTheFocusGoOnFromItsPlace) {
    EnsureUi();
    for (int step : {1, -1}) {
        FocusFixture f;
        HWND hwnd = f.Open();
        ASSERT_TRUE(hwnd);
        f.window.SetFocusedControl(f.second);
        f.second->SetVisible(FALSE, TRUE);  // as a button hidden by its own command (a count-down)
        if (step > 0)
            Key(hwnd, VK_TAB);
        else
            ShiftTab(hwnd);
        EXPECT_EQ(step > 0 ? f.third : f.first, f.window.FocusedControl()) << "step " << step;
    }
}

// A focused control that something other than the user hides or disables (a count-down, a page that
// closes) takes its mark along, in both paint paths; Tab then goes on from its place.
template <typename Window>
void CheckMarkLeavesWithTheControl(const char* path) {
    struct Case {
        const char* change;
        void (*apply)(CLayerButtonCtrl*);
    };
    const Case cases[] = {
        {"hidden", [](CLayerButtonCtrl* c) { c->SetVisible(FALSE, TRUE); }},
        {"disabled", [](CLayerButtonCtrl* c) { c->SetEnabled(FALSE, TRUE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << path << ", " << c.change);
        FocusFixtureT<Window> f;
        HWND hwnd = f.Open();
        ASSERT_TRUE(hwnd);
        Key(hwnd, VK_TAB);
        Key(hwnd, VK_TAB);
        const RECT place = {100, 14, 130, 24};
        ASSERT_TRUE(MarkAround(PrintClient(hwnd), place));
        c.apply(f.second);
        Pump(50);
        EXPECT_TRUE(NoMarkAround(PrintClient(hwnd), place, 0xFFFFFF));
        Key(hwnd, VK_TAB);
        EXPECT_EQ(f.third, f.window.FocusedControl());
        EXPECT_TRUE(MarkAround(PrintClient(hwnd), RECT{150, 20, 180, 30}));
    }
}

TEST(FocusTest, TheMarkGoesWhenTheFocusedControlHidesOrIsDisabled) {
    EnsureUi();
    CheckMarkLeavesWithTheControl<TestWindow>("double-buffered");
    CheckMarkLeavesWithTheControl<TestLayeredWindow>("layered");
}

TEST(FocusTest, TheMarkShowsAroundTheFocusAndGoesWithTheMouse) {
    EnsureUi();
    FocusFixture f;
    HWND hwnd = f.Open();
    ASSERT_TRUE(hwnd);
    const Pixels plain = PrintClient(hwnd);
    Key(hwnd, VK_TAB);
    Key(hwnd, VK_TAB);
    const Pixels marked = PrintClient(hwnd);
    EXPECT_TRUE(MarkAround(marked, RECT{100, 14, 130, 24}));
    EXPECT_FALSE(MarkAround(marked, RECT{20, 20, 50, 30}));
    // The mark is all that changed: the ring of 36 x 16 pixels less its 32 x 12 inside.
    EXPECT_EQ(36 * 16 - 32 * 12, Differences(plain, marked));
    // A control in a group is marked at its place in the window.
    Key(hwnd, VK_TAB);
    Key(hwnd, VK_TAB);
    Key(hwnd, VK_TAB);
    EXPECT_TRUE(MarkAround(PrintClient(hwnd), RECT{20, 85, 50, 95}));
    // A press on the background ends keyboard use: the picture is the one without focus again.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 5));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(190, 5));
    Pump(50);
    EXPECT_EQ(nullptr, f.window.FocusedControl());
    EXPECT_EQ(0, Differences(plain, PrintClient(hwnd)));
}

TEST(FocusTest, SpaceTogglesTheFocusedCheckBoxEnterAndEscPressTheirButtons) {
    EnsureUi();
    FocusFixture f;
    HWND hwnd = f.Open();
    ASSERT_TRUE(hwnd);
    Key(hwnd, VK_RETURN);  // no focus: the default button
    Key(hwnd, VK_ESCAPE);  // the cancel button
    EXPECT_EQ((std::vector<int>{103, 102}), f.window.commands);
    f.window.commands.clear();
    f.window.SetFocusedControl(f.box);
    Key(hwnd, VK_SPACE);
    EXPECT_TRUE(f.box->GetCheck());
    Key(hwnd, VK_RETURN);  // Enter on a check box presses the default button, as in a dialog
    EXPECT_TRUE(f.box->GetCheck());
    // An auto-repeated Space does not click again.
    SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0x40000001);
    Pump(30);
    EXPECT_TRUE(f.box->GetCheck());
    EXPECT_EQ((std::vector<int>{104, 103}), f.window.commands);
    EXPECT_FALSE(f.box->IsPressed());
    f.window.commands.clear();
    f.window.SetFocusedControl(f.first);
    Key(hwnd, VK_RETURN);  // on a focused button Enter presses that button
    EXPECT_EQ((std::vector<int>{101}), f.window.commands);
}

// Cards of which one is chosen behave as a dialog's radio buttons: the group is one Tab stop (the chosen
// card), arrows move by place, choose the card they reach and stop at the group's edge, Enter presses
// the default button; they read as radio buttons whose action chooses. The title band's buttons come
// last in the Tab order, so that the first Tab lands in the content.
TEST(FocusTest, ARadioGroupIsOneTabStopAndTheTitleBandComesLast) {
    EnsureUi();
    TestWindow window;
    std::vector<CLayerCheckboxCtrl*> cards;
    CLayerButtonCtrl *minimise = nullptr, *close = nullptr, *solve = nullptr;
    window.build = [&](TestWindow* w) {
        CLayerControlGroup* root = w->RootView();
        minimise = Add<CLayerButtonCtrl>(root, w, 310, RECT{90, 6, 110, 12});
        close = Add<CLayerButtonCtrl>(root, w, 311, RECT{115, 2, 133, 20});
        for (int i = 0; i < 4; ++i)  // a 2 x 2 grid of cards, the second chosen
            cards.push_back(Add<CLayerCheckboxCtrl>(
                root, w, 200 + i, RECT{10 + (i % 2) * 60, 30 + (i / 2) * 40, 60 + (i % 2) * 60, 60 + (i / 2) * 40}));
        cards[1]->SetCheck(TRUE, FALSE);
        solve = Add<CLayerButtonCtrl>(root, w, 300, RECT{10, 120, 60, 130});
        w->SetDefaultControls({300});
        w->SetCancelControl(311);
        w->SetCaptionControls({310, 311});
        w->AddRadioGroup({200, 201, 202, 203});
    };
    HWND hwnd = window.Open(30, 450, 140, 140);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ((std::vector<ILayerControl*>{cards[1], solve, minimise, close}), window.FocusStops());
    Key(hwnd, VK_TAB);
    EXPECT_EQ(cards[1], window.FocusedControl());
    Key(hwnd, VK_LEFT);
    EXPECT_EQ(cards[0], window.FocusedControl());
    EXPECT_TRUE(cards[0]->GetCheck()) << "an arrow chooses the card it reaches";
    Key(hwnd, VK_LEFT);  // the group's edge: no wrap into another row
    Key(hwnd, VK_UP);
    EXPECT_EQ(cards[0], window.FocusedControl());
    Key(hwnd, VK_DOWN);
    EXPECT_EQ(cards[2], window.FocusedControl());
    EXPECT_EQ((std::vector<int>{200, 202}), window.commands);
    window.commands.clear();
    Key(hwnd, VK_RETURN);
    EXPECT_EQ((std::vector<int>{300}), window.commands) << "Enter on a card presses the default button";
    EXPECT_TRUE(cards[2]->GetCheck());
    for (ILayerControl* expected : std::vector<ILayerControl*>{solve, minimise, close, cards[2]}) {
        Key(hwnd, VK_TAB);
        ASSERT_TRUE(window.FocusedControl());
        EXPECT_EQ(expected->GetID(), window.FocusedControl()->GetID());
    }
    EXPECT_EQ(ROLE_SYSTEM_RADIOBUTTON, cards[2]->GetAccessibleRole());
    EXPECT_EQ(std::wstring(AccessibleAction::kCheck), cards[2]->GetDefaultAction()) << "a chosen card stays chosen";
    window.commands.clear();
    EXPECT_TRUE(cards[2]->DoDefaultAction());
    EXPECT_TRUE(cards[2]->GetCheck());
}

TEST(FocusTest, ArrowsMoveWithinTheirGroupByPlace) {
    EnsureUi();
    TestWindow window;
    std::vector<CLayerCheckboxCtrl*> cards;
    window.build = [&](TestWindow* w) {
        for (int i = 0; i < 4; ++i)  // a 2 x 2 grid of cards
            cards.push_back(Add<CLayerCheckboxCtrl>(
                w->RootView(), w, 200 + i,
                RECT{10 + (i % 2) * 60, 10 + (i / 2) * 40, 60 + (i % 2) * 60, 40 + (i / 2) * 40}));
        Add<CLayerButtonCtrl>(w->RootView(), w, 300, RECT{10, 100, 60, 110});
        w->AddArrowGroup({200, 201, 202, 203});
    };
    HWND hwnd = window.Open(30, 450, 140, 120);
    ASSERT_TRUE(hwnd);
    Key(hwnd, VK_DOWN);  // without focus arrows do nothing
    EXPECT_EQ(nullptr, window.FocusedControl());
    window.SetFocusedControl(cards[0]);
    Key(hwnd, VK_RIGHT);
    EXPECT_EQ(cards[1], window.FocusedControl());
    Key(hwnd, VK_DOWN);
    EXPECT_EQ(cards[3], window.FocusedControl());
    Key(hwnd, VK_LEFT);
    EXPECT_EQ(cards[2], window.FocusedControl());
    Key(hwnd, VK_UP);
    EXPECT_EQ(cards[0], window.FocusedControl());
    Key(hwnd, VK_LEFT);  // at the group's edge: the previous member in reading order, wrapping
    EXPECT_EQ(cards[3], window.FocusedControl());
    EXPECT_FALSE(cards[3]->GetCheck());  // arrows move the focus only
    Key(hwnd, VK_TAB);
    EXPECT_EQ(300, window.FocusedControl()->GetID());
    Key(hwnd, VK_RIGHT);  // not in a group
    EXPECT_EQ(300, window.FocusedControl()->GetID());
}

TEST(FocusTest, EditBoxesTakeTheFocusInOrderAndHandTabBack) {
    EnsureUi();
    TestWindow window;
    CEditEx edit;
    CLayerButtonCtrl *before = nullptr, *after = nullptr;
    window.build = [&](TestWindow* w) {
        before = Add<CLayerButtonCtrl>(w->RootView(), w, 401, RECT{10, 10, 60, 30});
        RECT r = {10, 40, 190, 64};
        edit.Create(w->Handle(), &r, L"", 0x56000080, 0, 402);
        edit.SetHint(L"hint");
        auto* host = Add<CLayerCtrl>(w->RootView(), w, 402, r);
        host->Attach(edit.Handle());
        after = Add<CLayerButtonCtrl>(w->RootView(), w, 403, RECT{10, 80, 60, 100});
    };
    HWND hwnd = window.Open(250, 300, 200, 120);
    ASSERT_TRUE(hwnd);
    SetForegroundWindow(hwnd);
    Key(hwnd, VK_TAB);
    EXPECT_EQ(before, window.FocusedControl());
    Key(hwnd, VK_TAB);
    EXPECT_EQ(402, window.FocusedControl()->GetID());
    EXPECT_EQ(edit.Handle(), GetFocus());
    // Tab pressed in the edit box goes on to the next stop and inserts nothing.
    SendMessageW(edit.Handle(), WM_KEYDOWN, VK_TAB, 1);
    SendMessageW(edit.Handle(), WM_CHAR, L'\t', 1);
    Pump(30);
    EXPECT_EQ(after, window.FocusedControl());
    EXPECT_EQ(hwnd, GetFocus());
    EXPECT_EQ(0, GetWindowTextLengthW(edit.Handle()));
    // The empty box hid itself when it lost the focus; the focus order brings it back.
    EXPECT_FALSE(IsWindowVisible(edit.Handle()));
    ShiftTab(hwnd);
    EXPECT_TRUE(IsWindowVisible(edit.Handle()));
    EXPECT_EQ(edit.Handle(), GetFocus());
}

namespace {
bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

// Enter in a single-line box presses the window's default button, as in a dialog, and types nothing;
// a multi-line box keeps its Enter.
TEST(FocusTest, EnterInASingleLineEditBoxPressesTheDefaultButton) {
    EnsureUi();
    for (DWORD multiLine : {0ul, static_cast<DWORD>(ES_MULTILINE)}) {
        SCOPED_TRACE(multiLine ? "multi-line" : "single-line");
        TestWindow window;
        CEditEx edit;
        window.build = [&](TestWindow* w) {
            RECT r = {10, 10, 190, 34};
            edit.Create(w->Handle(), &r, L"", 0x56000080 | multiLine, 0, 402);
            Add<CLayerCtrl>(w->RootView(), w, 402, r)->Attach(edit.Handle());
            Add<CLayerButtonCtrl>(w->RootView(), w, 403, RECT{10, 80, 60, 100});
            w->SetDefaultControls({403});
        };
        HWND hwnd = window.Open(250, 300, 200, 120);
        ASSERT_TRUE(hwnd);
        SetForegroundWindow(hwnd);
        Key(hwnd, VK_TAB);
        ASSERT_EQ(edit.Handle(), GetFocus());
        window.commands.clear();  // the box's own notifications (EN_SETFOCUS)
        SendMessageW(edit.Handle(), WM_KEYDOWN, VK_RETURN, 1);
        SendMessageW(edit.Handle(), WM_CHAR, L'\r', 1);
        const bool pressed = PumpUntil([&] { return Contains(window.commands, 403); }, multiLine ? 300 : 5000);
        EXPECT_EQ(!multiLine, pressed);
        EXPECT_EQ(0, GetWindowTextLengthW(edit.Handle()));
    }
}

namespace {
std::vector<LONG>* g_focusEvents = nullptr;
void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
    if (g_focusEvents && event == EVENT_OBJECT_FOCUS && object == OBJID_CLIENT) g_focusEvents->push_back(child);
}
}  // namespace

// A screen reader resolves a focus event's child id through the window's accessible object: the id
// must name the control that took the focus there.
TEST(FocusTest, FocusEventsNameTheFocusedControlInTheAccessibleObject) {
    EnsureUi();
    ScopedCom com;
    FocusFixture f;
    HWND hwnd = f.Open();
    ASSERT_TRUE(hwnd);
    // Visible controls in reading order: label 50, first, second, third, the decorative and disabled
    // buttons, the check box, the button in the group.
    std::vector<ILayerControl*> shown = f.window.VisibleControls();
    ASSERT_EQ(8u, shown.size());
    EXPECT_EQ(50, shown[0]->GetID());
    EXPECT_EQ(CHILDID_SELF, f.window.AccessibleChildId(nullptr));
    f.first->SetAccessibleName(L"first");
    f.second->SetAccessibleName(L"second");

    std::vector<LONG> events;
    g_focusEvents = &events;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocusEvent,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    Key(hwnd, VK_TAB);
    EXPECT_EQ(f.first, f.window.FocusedControl());
    Key(hwnd, VK_TAB);
    EXPECT_EQ(f.second, f.window.FocusedControl());
    f.window.SetFocusedControl(nullptr);
    Pump(100);
    UnhookWinEvent(hook);
    g_focusEvents = nullptr;
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(CHILDID_SELF, events[2]);

    IAccessible* object = nullptr;
    ASSERT_EQ(S_OK, AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&object)));
    const wchar_t* expected[] = {L"first", L"second"};
    for (int i = 0; i < 2; ++i) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = events[i];
        BSTR name = nullptr;
        EXPECT_EQ(S_OK, object->get_accName(child, &name)) << "event " << i;
        EXPECT_EQ(std::wstring(expected[i]), std::wstring(name ? name : L"")) << "event " << i;
        SysFreeString(name);
    }
    object->Release();
}
