// What a screen reader gets from a toolkit window: the client object that AccessibleObjectFromWindow
// returns for a real window (WM_GETOBJECT), read back element by element, its default actions, and the
// WinEvents the controls raise.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "tests/harness/msaa_reading.h"
#include "tests/ui/toolkit/test_art.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_picture.h"
#include "ui/toolkit/layer_progress.h"
#include "ui/toolkit/skin_resources.h"

using namespace toolkit_test;

namespace {

using Msaa::Child;
using Msaa::Text;

struct Element {
    long role;
    std::wstring name;
    long state;
    std::wstring value;
    std::wstring action;
    RECT screen;
};

Element Read(IAccessible* object, long id) {
    Element e = {};
    VARIANT v;
    VariantInit(&v);
    if (object->get_accRole(Child(id), &v) == S_OK) e.role = v.lVal;
    VariantInit(&v);
    if (object->get_accState(Child(id), &v) == S_OK) e.state = v.lVal;
    e.name = Text([&](BSTR* text) { return object->get_accName(Child(id), text); });
    e.value = Text([&](BSTR* text) { return object->get_accValue(Child(id), text); });
    e.action = Text([&](BSTR* text) { return object->get_accDefaultAction(Child(id), text); });
    long x = 0, y = 0, w = 0, h = 0;
    object->accLocation(&x, &y, &w, &h, Child(id));
    e.screen = RECT{x, y, x + w, y + h};
    return e;
}

// The window's client object as another program gets it, through WM_GETOBJECT.
IAccessible* ClientObject(HWND hwnd) {
    IAccessible* object = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object));
    EXPECT_EQ(S_OK, hr);
    return SUCCEEDED(hr) ? object : nullptr;
}

struct ComScope {
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

constexpr int kClose = 301, kHelp = 302, kKeep = 303, kDisabled = 304, kHidden = 305, kBar = 306;
constexpr int kWindowX = 40, kWindowY = 320;

// A window with one control of each kind, a hidden one, a group and an edit box over a frame.
struct SampleWindow {
    CEditEx edit;  // outlives the window, which destroys the edit's native window with its own
    TestWindow window;
    CLayerCheckboxCtrl* keep = nullptr;
    CLayerButtonCtrl* disabled = nullptr;
    CLayerProgress* bar = nullptr;
    HWND hwnd = nullptr;

    SampleWindow() {
        window.build = [this](TestWindow* w) {
            CLayerControlGroup* root = w->RootView();
            Add<CLayerImageCtrl>(root, w, 0, RECT{0, 0, 240, 150})
                ->SetImage(CSkinResources::Instance()->GetImage(TestArt::kStrip3), FALSE);
            Add<CLayerLabelCtrl>(root, w, 0, RECT{10, 5, 150, 25})->SetText(L"标题", FALSE);
            auto* close = Add<CLayerButtonCtrl>(root, w, kClose, RECT{210, 5, 228, 23});
            close->SetImage(CSkinResources::Instance()->GetImage(TestArt::kStrip3));
            close->SetAccessibleName(L"关闭");
            Add<CLayerButtonCtrl>(root, w, kHelp, RECT{180, 5, 198, 23})->SetTooltip(L"帮助");
            keep = Add<CLayerCheckboxCtrl>(root, w, kKeep, RECT{10, 30, 110, 50});
            keep->SetText(L"保留收藏", FALSE);
            keep->SetCheck(TRUE, FALSE);
            disabled = Add<CLayerButtonCtrl>(root, w, kDisabled, RECT{120, 30, 200, 50});
            disabled->SetText(L"卸载", FALSE);
            disabled->SetEnabled(FALSE, FALSE);
            Add<CLayerButtonCtrl>(root, w, kHidden, RECT{120, 55, 200, 75})->SetVisible(FALSE, FALSE);
            CLayerControlGroup* group = Add<CLayerControlGroup>(root, w, 0, RECT{0, 60, 240, 90});
            Add<CLayerLabelCtrl>(group, w, 0, RECT{10, 5, 100, 25})->SetText(L"组内", FALSE);
            bar = Add<CLayerProgress>(root, w, kBar, RECT{10, 95, 230, 105});
            bar->SetPos(42, FALSE);
            Add<CLayerImageCtrl>(root, w, 0, RECT{10, 110, 230, 140});  // the edit box's frame
            RECT editRect = {12, 112, 228, 138};
            if (edit.Create(w->Handle(), &editRect, L"", 0, 0, 2000)) edit.SetHint(L"如有其他建议");
        };
        hwnd = window.Open(kWindowX, kWindowY, 240, 150);
    }
};

RECT ScreenRect(int left, int top, int right, int bottom) {
    return RECT{kWindowX + left, kWindowY + top, kWindowX + right, kWindowY + bottom};
}

}  // namespace

TEST(AccessibleTest, TheClientObjectListsEveryVisibleControlWithRoleNameStatePlaceAndValue) {
    EnsureUi();
    ComScope com;
    SampleWindow sample;
    ASSERT_TRUE(sample.hwnd);
    sample.window.SetFocusedControl(sample.keep);
    IAccessible* object = ClientObject(sample.hwnd);
    ASSERT_TRUE(object);

    const long focusable = STATE_SYSTEM_FOCUSABLE;
    const std::vector<Element> expected = {
        {ROLE_SYSTEM_GRAPHIC, L"", 0, L"", L"", ScreenRect(0, 0, 240, 150)},
        {ROLE_SYSTEM_STATICTEXT, L"标题", 0, L"", L"", ScreenRect(10, 5, 150, 25)},
        {ROLE_SYSTEM_PUSHBUTTON, L"关闭", focusable, L"", L"按下", ScreenRect(210, 5, 228, 23)},
        {ROLE_SYSTEM_PUSHBUTTON, L"帮助", focusable, L"", L"按下", ScreenRect(180, 5, 198, 23)},
        {ROLE_SYSTEM_CHECKBUTTON, L"保留收藏", focusable | STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSED, L"",
         L"取消选中", ScreenRect(10, 30, 110, 50)},
        {ROLE_SYSTEM_PUSHBUTTON, L"卸载", STATE_SYSTEM_UNAVAILABLE, L"", L"按下", ScreenRect(120, 30, 200, 50)},
        {ROLE_SYSTEM_STATICTEXT, L"组内", 0, L"", L"", ScreenRect(10, 65, 100, 85)},  // inside the group
        {ROLE_SYSTEM_PROGRESSBAR, L"", 0, L"42%", L"", ScreenRect(10, 95, 230, 105)},
        {ROLE_SYSTEM_GRAPHIC, L"", 0, L"", L"", ScreenRect(10, 110, 230, 140)},
        {ROLE_SYSTEM_TEXT, L"如有其他建议", focusable, L"", L"", ScreenRect(12, 112, 228, 138)},
    };
    long count = 0;
    ASSERT_EQ(S_OK, object->get_accChildCount(&count));
    ASSERT_EQ(static_cast<long>(expected.size()), count);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "child " << i + 1);
        Element actual = Read(object, static_cast<long>(i) + 1);
        EXPECT_EQ(expected[i].role, actual.role);
        EXPECT_EQ(expected[i].name, actual.name);
        EXPECT_EQ(expected[i].state, actual.state & ~STATE_SYSTEM_HOTTRACKED);
        EXPECT_EQ(expected[i].value, actual.value);
        EXPECT_EQ(expected[i].action, actual.action);
        EXPECT_TRUE(EqualRect(&expected[i].screen, &actual.screen))
            << actual.screen.left << "," << actual.screen.top << " " << actual.screen.right << ","
            << actual.screen.bottom;
    }
    EXPECT_EQ(5, sample.window.AccessibleChildId(sample.keep));
    EXPECT_EQ(0, sample.window.AccessibleChildId(sample.window.RootView()->FindChild(kHidden)));

    Element self = Read(object, CHILDID_SELF);
    EXPECT_EQ(ROLE_SYSTEM_DIALOG, self.role);
    RECT client = ScreenRect(0, 0, 240, 150);
    EXPECT_TRUE(EqualRect(&client, &self.screen));

    VARIANT hit;
    ASSERT_EQ(S_OK, object->accHitTest(kWindowX + 215, kWindowY + 10, &hit));
    EXPECT_EQ(VT_I4, hit.vt);
    EXPECT_EQ(3, hit.lVal);  // the close button over the background picture
    ASSERT_EQ(S_OK, object->accHitTest(kWindowX + 20, kWindowY + 120, &hit));
    EXPECT_EQ(10, hit.lVal);  // the edit box over its frame

    VARIANT focus;
    ASSERT_EQ(S_OK, object->get_accFocus(&focus));
    EXPECT_EQ(5, focus.lVal);
    BSTR name = nullptr;
    EXPECT_EQ(E_INVALIDARG, object->get_accName(Child(11), &name));

    // Another process asks by the interface's real id (as the system's headers spell it).
    const GUID accessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    IUnknown* same = nullptr;
    EXPECT_EQ(S_OK, object->QueryInterface(accessible, reinterpret_cast<void**>(&same)));
    if (same) same->Release();
    object->Release();
}

TEST(AccessibleTest, TheDefaultActionDoesWhatAClickDoes) {
    EnsureUi();
    ComScope com;
    SampleWindow sample;
    ASSERT_TRUE(sample.hwnd);
    IAccessible* object = ClientObject(sample.hwnd);
    ASSERT_TRUE(object);

    struct Case {
        long child;
        HRESULT result;
        std::vector<int> commands;  // all commands received so far
        BOOL keepChecked;
        const wchar_t* keepAction;  // the check box's default action afterwards
    };
    const Case cases[] = {
        {5, S_OK, {kKeep}, FALSE, L"选中"},                                      // the check box unticks and reports
        {5, S_OK, {kKeep, kKeep}, TRUE, L"取消选中"},                            // and ticks again
        {3, S_OK, {kKeep, kKeep, kClose}, TRUE, L"取消选中"},                    // a button sends its command
        {6, E_FAIL, {kKeep, kKeep, kClose}, TRUE, L"取消选中"},                  // a disabled button does nothing
        {1, DISP_E_MEMBERNOTFOUND, {kKeep, kKeep, kClose}, TRUE, L"取消选中"},   // a picture has no action
        {10, DISP_E_MEMBERNOTFOUND, {kKeep, kKeep, kClose}, TRUE, L"取消选中"},  // nor has an edit box
        {CHILDID_SELF, DISP_E_MEMBERNOTFOUND, {kKeep, kKeep, kClose}, TRUE, L"取消选中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "child " << c.child);
        EXPECT_EQ(c.result, object->accDoDefaultAction(Child(c.child)));
        Pump(30);
        EXPECT_EQ(c.commands, sample.window.commands);
        EXPECT_EQ(c.keepChecked, sample.keep->GetCheck());
        EXPECT_EQ(c.keepAction, Read(object, 5).action);
        EXPECT_EQ(c.keepChecked ? STATE_SYSTEM_CHECKED : 0, Read(object, 5).state & STATE_SYSTEM_CHECKED);
    }
    object->Release();
}

namespace {
struct EventRecord {
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
};
std::vector<EventRecord> g_events;

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    g_events.push_back({event, hwnd, object, child});
}

size_t CountEvents(DWORD event, HWND hwnd, LONG child) {
    size_t n = 0;
    for (const EventRecord& e : g_events)
        n += e.event == event && e.hwnd == hwnd && e.object == OBJID_CLIENT && e.child == child;
    return n;
}

// Pumps until `done` holds, for at most 5 s: the events come through this thread's message queue.
template <typename F>
bool PumpUntil(F done) {
    for (int i = 0; i < 100 && !done(); ++i) Pump(50);
    return done();
}
}  // namespace

TEST(AccessibleTest, StateAndValueChangesRaiseWinEventsAndBusyValuesAreThinnedButTheLastIsSent) {
    EnsureUi();
    ComScope com;
    SampleWindow sample;
    ASSERT_TRUE(sample.hwnd);
    g_events.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, RecordEvent,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);

    sample.keep->SetCheck(FALSE, TRUE);
    sample.disabled->SetEnabled(TRUE, TRUE);
    EXPECT_TRUE(PumpUntil([&] { return CountEvents(EVENT_OBJECT_STATECHANGE, sample.hwnd, 6) == 1; }));
    EXPECT_EQ(1u, CountEvents(EVENT_OBJECT_STATECHANGE, sample.hwnd, 5));
    sample.keep->SetCheck(FALSE, TRUE);  // unchanged: no event
    Pump(50);
    EXPECT_EQ(1u, CountEvents(EVENT_OBJECT_STATECHANGE, sample.hwnd, 5));

    // After a quiet gap the first position is told at once; the next ninety-nine in a row give a few
    // events more, the last of them once the gap has passed.
    Sleep(CAccessibleHost::kValueEventGapMs);
    Pump(50);
    const size_t before = CountEvents(EVENT_OBJECT_VALUECHANGE, sample.hwnd, 8);
    for (int pos = 1; pos <= 100; ++pos) sample.bar->SetPos(static_cast<unsigned long long>(pos), TRUE);
    EXPECT_TRUE(PumpUntil([&] { return CountEvents(EVENT_OBJECT_VALUECHANGE, sample.hwnd, 8) >= before + 2; }));
    const size_t valueEvents = CountEvents(EVENT_OBJECT_VALUECHANGE, sample.hwnd, 8) - before;
    EXPECT_LT(valueEvents, 50u);
    IAccessible* object = ClientObject(sample.hwnd);
    ASSERT_TRUE(object);
    EXPECT_EQ(L"100%", Read(object, 8).value);
    object->Release();
    UnhookWinEvent(hook);
}

TEST(AccessibleTest, AClientObjectOutlivingItsWindowAnswersNotConnected) {
    EnsureUi();
    ComScope com;
    SampleWindow sample;
    ASSERT_TRUE(sample.hwnd);
    IAccessible* object = ClientObject(sample.hwnd);
    ASSERT_TRUE(object);
    long count = 0;
    EXPECT_EQ(S_OK, object->get_accChildCount(&count));
    DestroyWindow(sample.hwnd);
    EXPECT_EQ(CO_E_OBJNOTCONNECTED, object->get_accChildCount(&count));
    EXPECT_EQ(CO_E_OBJNOTCONNECTED, object->accDoDefaultAction(Child(5)));
    BSTR name = nullptr;
    EXPECT_EQ(CO_E_OBJNOTCONNECTED, object->get_accName(Child(1), &name));
    object->Release();
}
