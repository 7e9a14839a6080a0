// What a screen reader reads in every window of the wizard, through the window's client object as
// another program gets it: the window's name and role, what the first Tab announces (a focus event
// that names a control of the window's content, never a button of its title band), and the elements
// each window must offer with their roles and states. One row per window.
#include <windows.h>

#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/scoped.h"
#include "tests/harness/msaa_reading.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "tests/ui/windows/recording_task.h"
#include "ui/toolkit/ui_resources.h"
#include "ui/windows/base_tip_wnd.h"
#include "ui/windows/lost_feedback_wnd.h"
#include "ui/windows/main_wnd.h"
#include "ui/windows/phone_input_wnd.h"
#include "ui/windows/progress_wnd.h"
#include "ui/windows/question_wnd.h"
#include "ui/windows/tip_factory.h"

using toolkit_test::PumpUntil;

namespace {

UiResources& Ui() {
    static UiResources ui;
    return ui;
}

struct FocusEvent {
    HWND hwnd;
    LONG child;
};
std::vector<FocusEvent>* g_focusEvents = nullptr;
void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (g_focusEvents && event == EVENT_OBJECT_FOCUS && object == OBJID_CLIENT) g_focusEvents->push_back({hwnd, child});
}

IAccessible* ClientObject(HWND hwnd) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

long Number(IAccessible* object, long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
    VARIANT v;
    VariantInit(&v);
    return SUCCEEDED((object->*get)(Msaa::Child(id), &v)) && v.vt == VT_I4 ? v.lVal : -1;
}

std::wstring Name(IAccessible* object, long id) {
    return Msaa::Text([&](BSTR* text) { return object->get_accName(Msaa::Child(id), text); });
}

// An element a window must offer: its role and name, states it must have and states it must not have.
struct Element {
    long role;
    std::wstring name;
    long present;
    long absent;
};

// A window opened for reading: the object that owns it and the window a screen reader reads.
struct Opened {
    std::unique_ptr<CLayerWindowBase> owner;
    HWND hwnd = nullptr;
};

// A tip's form: the window the tip owns (the tips carry one at most).
HWND OwnedForm(HWND owner) {
    struct Search {
        HWND owner, found;
    } search = {owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (GetWindow(hwnd, GW_OWNER) != s->owner) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Opened OpenTip(int remedy, bool form) {
    Opened opened;
    CBaseTipWnd* tip = CreateTipWnd(remedy, nullptr);
    opened.owner.reset(tip);
    if (!tip || !tip->CreateLayer()) return opened;
    ShowWindow(tip->Handle(), SW_SHOWNORMAL);  // as ShowWnd does, without its statistics event
    opened.hwnd = form ? OwnedForm(tip->Handle()) : tip->Handle();
    return opened;
}

constexpr long kFocusable = STATE_SYSTEM_FOCUSABLE;
constexpr long kUnavailable = STATE_SYSTEM_UNAVAILABLE;

struct WindowCase {
    const char* what;
    std::function<Opened(RecordingTask*)> open;
    std::wstring name;
    std::vector<Element> elements;
    std::vector<std::wstring> absent;  // names no element may have (what a page covers)
    bool tabStops = true;              // false: nothing to reach (the progress window while it runs)
};

// The lost-beans tip on its second page, shown as "绑定手机号" shows it (without opening the web page).
Opened OpenLostPageTwo() {
    Opened opened = OpenTip(1, false);
    if (!opened.hwnd) return opened;
    ILayerControl* page = opened.owner->RootView()->FindChild(LostFeedbackWnd::kPageTwo);
    if (page) page->SetVisible(TRUE, TRUE);
    return page ? std::move(opened) : Opened{};
}

}  // namespace

TEST(WindowReadingTest, EveryWindowHasANameAndItsFirstTabAnnouncesItsContent) {
    Ui();
    ScopedCom com;
    const Element close = {ROLE_SYSTEM_PUSHBUTTON, L"关闭", kFocusable, kUnavailable};
    const Element minimise = {ROLE_SYSTEM_PUSHBUTTON, L"最小化", kFocusable, kUnavailable};
    const WindowCase cases[] = {
        {"main window",
         [](RecordingTask* task) {
             auto* wnd = new CMainWnd(task, false, [] {});
             Opened opened{std::unique_ptr<CLayerWindowBase>(wnd), wnd->CreateLayer()};
             return opened;
         },
         L"Korvelia卸载",
         {close, minimise, {ROLE_SYSTEM_PUSHBUTTON, L"解决问题", kFocusable, kUnavailable}}},
        {"leaving-reason window",
         [](RecordingTask* task) {
             auto* wnd = new CQuestionWnd(task, false);
             wnd->ShowWnd();
             return Opened{std::unique_ptr<CLayerWindowBase>(wnd), wnd->Handle()};
         },
         L"Korvelia卸载",
         {close, minimise, {ROLE_SYSTEM_CHECKBUTTON, L"推送过多", kFocusable, STATE_SYSTEM_CHECKED}}},
        // While the engine runs the close cross does nothing: it reads unavailable and is no Tab stop.
        {"progress window",
         [](RecordingTask* task) {
             auto* wnd = new CProgressWnd(task, false);
             wnd->Start();
             return Opened{std::unique_ptr<CLayerWindowBase>(wnd), wnd->Handle()};
         },
         L"Korvelia卸载",
         {{ROLE_SYSTEM_PUSHBUTTON, L"关闭", kUnavailable, kFocusable}, {ROLE_SYSTEM_PROGRESSBAR, L"卸载进度", 0, 0}},
         {},
         false},
        {"advertisement tip", [](RecordingTask*) { return OpenTip(0, false); }, L"广告太多", {close, minimise}},
        {"lost-beans tip", [](RecordingTask*) { return OpenTip(1, false); }, L"壁纸豆丢失", {close, minimise}},
        {"dynamic-wallpaper tip", [](RecordingTask*) { return OpenTip(2, false); }, L"动态壁纸收费", {close, minimise}},
        {"membership tip", [](RecordingTask*) { return OpenTip(3, false); }, L"会员问题", {close, minimise}},
        // The second page covers the first and the tip's own buttons: only the page is read and reached.
        {"lost-beans tip, page two",
         [](RecordingTask*) { return OpenLostPageTwo(); },
         L"壁纸豆丢失",
         {close, {ROLE_SYSTEM_PUSHBUTTON, L"登录找回", kFocusable, kUnavailable}},
         {L"绑定手机号", L"账号中心", L"最小化"}},
        {"phone form",
         [](RecordingTask*) { return OpenTip(2, true); },
         L"绑定手机号，免费领取200壁纸豆",
         {{ROLE_SYSTEM_PUSHBUTTON, L"获取验证码", kFocusable, kUnavailable}}},
        {"contact form",
         [](RecordingTask*) { return OpenTip(3, true); },
         L"会员问题？专属客服帮您解决",
         {{ROLE_SYSTEM_PUSHBUTTON, L"提交", kFocusable, kUnavailable}}},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTask task(TRUE);
        Opened opened = c.open(&task);
        ASSERT_TRUE(opened.hwnd);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(opened.hwnd) != FALSE; }));
        IAccessible* object = ClientObject(opened.hwnd);
        ASSERT_TRUE(object);
        EXPECT_EQ(c.name, Name(object, CHILDID_SELF));
        EXPECT_EQ(ROLE_SYSTEM_DIALOG, Number(object, CHILDID_SELF, &IAccessible::get_accRole));

        long count = 0;
        object->get_accChildCount(&count);
        std::vector<std::wstring> pressable;  // no two buttons a reader cannot tell apart
        for (long id = 1; id <= count; ++id) {
            const std::wstring name = Name(object, id);
            for (const std::wstring& gone : c.absent)
                EXPECT_NE(gone, name) << "child " << id << " is covered by the page";
            if (Number(object, id, &IAccessible::get_accRole) != ROLE_SYSTEM_PUSHBUTTON) continue;
            for (const std::wstring& seen : pressable) EXPECT_NE(seen, name) << "two buttons named alike";
            pressable.push_back(name);
        }
        for (const Element& e : c.elements) {
            long found = 0;
            for (long id = 1; id <= count && !found; ++id)
                if (Number(object, id, &IAccessible::get_accRole) == e.role && Name(object, id) == e.name) found = id;
            if (!found) {
                ADD_FAILURE() << "no element " << testing::PrintToString(e.name) << " of role " << e.role;
                continue;
            }
            const long state = Number(object, found, &IAccessible::get_accState);
            EXPECT_EQ(e.present, state & e.present) << testing::PrintToString(e.name) << " state " << state;
            EXPECT_EQ(0, state & e.absent) << testing::PrintToString(e.name) << " state " << state;
        }

        // The first Tab: a focus event whose child a reader resolves to a named control of the content,
        // in this window or in the form it carries.
        std::vector<FocusEvent> events;
        g_focusEvents = &events;
        HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocusEvent,
                                             GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_TRUE(hook);
        SendMessageW(opened.hwnd, WM_KEYDOWN, VK_TAB, 1);
        SendMessageW(opened.hwnd, WM_KEYUP, VK_TAB, 0xC0000001);
        std::wstring first;
        const bool heard = PumpUntil(
            [&] {
                for (const FocusEvent& e : events) {
                    if (e.child == CHILDID_SELF || !CLayerWindowBase::FromHandle(e.hwnd)) continue;
                    if (IAccessible* target = ClientObject(e.hwnd)) {
                        first = Name(target, e.child);
                        target->Release();
                    }
                    return true;
                }
                return false;
            },
            c.tabStops ? 5000 : 300);
        UnhookWinEvent(hook);
        g_focusEvents = nullptr;
        EXPECT_EQ(c.tabStops, heard) << "a focus event on a control after Tab";
        if (c.tabStops) {
            EXPECT_FALSE(first.empty()) << "the first Tab stop has no name";
            EXPECT_NE(L"最小化", first);
            EXPECT_NE(L"关闭", first);
        }
        object->Release();
        if (IsWindow(opened.owner->Handle())) DestroyWindow(opened.owner->Handle());
    }
}

// "获取验证码" pressed with keys gives way to its count-down: the focus does not vanish with it but
// goes on in the code field, where the code is typed next.
TEST(WindowReadingTest, TheFocusOnTheCodeButtonGoesToTheCodeFieldWhenTheCountDownStarts) {
    Ui();
    ScopedCom com;
    Opened opened = OpenTip(2, true);
    ASSERT_TRUE(opened.hwnd);
    CLayerWindowBase* form = CLayerWindowBase::FromHandle(opened.hwnd);
    ASSERT_TRUE(form);
    ILayerControl* getCode = form->RootView()->FindChild(PhoneInputWnd::kGetCode);
    ILayerControl* countdown = form->RootView()->FindChild(PhoneInputWnd::kCountdown);
    ASSERT_TRUE(getCode && countdown);
    form->SetFocusedControl(getCode);
    SendMessageW(opened.hwnd, WM_KEYDOWN, VK_SPACE, 1);
    SendMessageW(opened.hwnd, WM_KEYUP, VK_SPACE, 0xC0000001);
    ASSERT_TRUE(PumpUntil([&] { return countdown->IsVisible() != FALSE; }));
    EXPECT_FALSE(getCode->IsVisible());
    ILayerControl* focus = form->FocusedControl();
    ASSERT_TRUE(focus) << "the focus vanished with the button";
    EXPECT_EQ(PhoneInputWnd::kCodeArea, focus->GetID());
    // The keys are in the code field whenever the form is active. On a shared display another program's
    // window may take the activation meanwhile: the form is activated again, as a user would, and must
    // give the keys back to the field.
    auto codeFieldHasTheKeys = [&] {
        return PumpUntil([&] {
            if (GetActiveWindow() != opened.hwnd) SetActiveWindow(opened.hwnd);
            HWND keys = GetFocus();
            return keys && IsWindowVisible(keys) && IsChild(opened.hwnd, keys);
        });
    };
    EXPECT_TRUE(codeFieldHasTheKeys()) << "the code field has the keys";
    // Away to another window and back (Alt+Tab): the keys return to the field, not to the form itself.
    HWND other =
        CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    SetActiveWindow(other);
    EXPECT_TRUE(codeFieldHasTheKeys()) << "the keys came back to the code field";
    DestroyWindow(other);
    if (IsWindow(opened.owner->Handle())) DestroyWindow(opened.owner->Handle());
}

namespace {
struct HeardEvent {
    DWORD event;
    HWND hwnd;
    LONG child;
    std::wstring name;  // resolved when heard
};
std::vector<HeardEvent>* g_heard = nullptr;
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (!g_heard || object != OBJID_CLIENT) return;
    std::wstring name;
    if (IAccessible* client = ClientObject(hwnd)) {
        name = Name(client, child);
        client->Release();
    }
    g_heard->push_back({event, hwnd, child, name});
}

bool Heard(const std::vector<HeardEvent>& heard, DWORD event, const std::wstring& name) {
    for (const HeardEvent& e : heard)
        if (e.event == event && e.name == name) return true;
    return false;
}
}  // namespace

// A new page is told as a dialog tells it (each element that appears, EVENT_OBJECT_SHOW), the focus of a
// keyboard user moves into it, and the progress bar's last value before the completion page is the
// whole.
TEST(WindowReadingTest, NewPagesAndTheLastProgressValueAreAnnounced) {
    Ui();
    ScopedCom com;
    std::vector<HeardEvent> heard;
    g_heard = &heard;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, OnEvent,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);

    RecordingTask task(TRUE);
    CProgressWnd progress(&task, false);
    ASSERT_TRUE(progress.Start());
    ILayerControl* bar = progress.RootView()->FindChild(CProgressWnd::kBar);
    ASSERT_TRUE(bar);
    progress.OnProgress(50);
    progress.OnProgress(97);  // within the quiet gap after 50: held back
    const size_t valuesBefore = heard.size();
    progress.OnUninstallEnd();
    EXPECT_TRUE(PumpUntil([&] { return Heard(heard, EVENT_OBJECT_SHOW, L"完成"); }))
        << "the completion page is not told";
    EXPECT_TRUE(Heard(heard, EVENT_OBJECT_SHOW, L"卸载已经完成，感谢您的使用。期待与你下次再见。"));
    bool lastValueSent = false;
    for (size_t i = valuesBefore; i < heard.size(); ++i)
        lastValueSent =
            lastValueSent || (heard[i].event == EVENT_OBJECT_VALUECHANGE && heard[i].hwnd == progress.Handle());
    EXPECT_TRUE(lastValueSent) << "the value held back went with the bar";
    EXPECT_EQ(L"100%", bar->GetAccessibleValue());
    progress.DestroyWnd();

    heard.clear();
    Opened tip = OpenTip(1, false);
    ASSERT_TRUE(tip.hwnd);
    ILayerControl* page = tip.owner->RootView()->FindChild(LostFeedbackWnd::kPageTwo);
    ASSERT_TRUE(page);
    page->SetVisible(TRUE, TRUE);
    EXPECT_TRUE(PumpUntil([&] { return Heard(heard, EVENT_OBJECT_SHOW, L"登录找回"); })) << "page two is not told";
    DestroyWindow(tip.hwnd);

    UnhookWinEvent(hook);
    g_heard = nullptr;
}

// A tip opens at the place of the step before it; where it would run below the work area (a taller tip,
// a high DPI) it moves up into it, and its form stays over its body.
TEST(WindowReadingTest, ATipThatWouldLeaveTheWorkAreaMovesIntoIt) {
    Ui();
    MONITORINFO monitor = {sizeof(monitor)};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    // The step before it, low on the screen.
    HWND anchor = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, work.left + 20, work.bottom - 120, 542,
                                  100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(anchor);
    std::unique_ptr<CBaseTipWnd> tip(CreateTipWnd(3, nullptr));
    ASSERT_TRUE(tip);
    tip->SetAnchorWnd(anchor);
    ASSERT_TRUE(tip->CreateLayer());
    RECT placed = {};
    GetWindowRect(tip->Handle(), &placed);
    EXPECT_EQ(work.left + 20, placed.left) << "only moved as far as needed";
    EXPECT_LE(placed.bottom, work.bottom);
    EXPECT_GE(placed.top, work.top);
    HWND form = OwnedForm(tip->Handle());
    ASSERT_TRUE(form);
    ShowWindow(tip->Handle(), SW_SHOWNORMAL);
    RECT over = {};
    PumpUntil([&] { return GetWindowRect(form, &over) && over.top > placed.top; });
    EXPECT_GT(over.top, placed.top);
    EXPECT_LE(over.bottom, placed.bottom + 1);
    DestroyWindow(tip->Handle());
    DestroyWindow(anchor);
}
