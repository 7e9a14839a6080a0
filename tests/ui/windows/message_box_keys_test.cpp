// The skinned message box used with keys only, as its keys arrive through the dialog's own modal loop,
// and heard as a screen reader hears it: the focus events it raises, resolved through its client object.
#include <windows.h>

#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "base/scoped.h"
#include "tests/harness/msaa_reading.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/windows/message_box.h"

using namespace toolkit_test;

namespace {

bool IsDialog(HWND hwnd) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return wcscmp(name, L"#32770") == 0;
}

// The visible dialog of this thread.
HWND OwnBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            if (!IsDialog(hwnd) || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

struct Script {
    std::vector<UINT> keys;
    std::vector<std::wstring> heard;  // the names the focus events resolved to, in order
    std::wstring title;
    bool ran = false;
};
Script* g_script = nullptr;
HWND g_box = nullptr;

// Focus events of the box, the one of its opening too (which may come before the box is found).
void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (!g_script || event != EVENT_OBJECT_FOCUS || object != OBJID_CLIENT || !IsDialog(hwnd)) return;
    IAccessible* client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&client))) ||
        !client)
        return;
    g_script->heard.push_back(Msaa::Text([&](BSTR* text) { return client->get_accName(Msaa::Child(child), text); }));
    client->Release();
}

// Runs this thread's messages until `count` focus events were heard, the box is gone or 5 s passed.
void PumpUntilHeard(size_t count) {
    const DWORD start = GetTickCount();
    while (g_script->heard.size() < count && IsWindowVisible(g_box) && GetTickCount() - start < 5000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(g_box, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Inside the box's modal loop: the focus event of the opening, then each key posted to the box as the
// keyboard posts it; a box the keys did not end is closed.
void CALLBACK Drive(HWND, UINT, UINT_PTR timer, DWORD) {
    g_box = OwnBox();
    if (!g_box) return;
    KillTimer(nullptr, timer);
    wchar_t title[64] = {};
    GetWindowTextW(g_box, title, 64);
    g_script->title = title;
    PumpUntilHeard(1);
    for (UINT vk : g_script->keys) {
        if (!IsWindowVisible(g_box)) break;
        const size_t before = g_script->heard.size();
        PostMessageW(g_box, WM_KEYDOWN, vk, 1);
        PostMessageW(g_box, WM_KEYUP, vk, 0xC0000001);
        PumpUntilHeard(vk == VK_TAB ? before + 1 : before);
    }
    g_script->ran = true;
    if (IsWindowVisible(g_box)) PostMessageW(g_box, WM_CLOSE, 0, 0);
}

}  // namespace

TEST(MessageBoxKeysTest, TabEscSpaceAndEnterWorkAndEveryFocusIsHeard) {
    EnsureUi();
    ScopedCom com;
    struct Case {
        std::vector<UINT> keys;
        int result;
        std::vector<std::wstring> heard;
    };
    // An OK/Cancel box: "取消" is the primary (right) button and has the focus at the start.
    const Case cases[] = {
        {{VK_RETURN}, IDCANCEL, {L"取消"}},
        {{VK_ESCAPE}, IDCLOSE, {L"取消"}},
        {{VK_TAB, VK_TAB, VK_SPACE}, IDOK, {L"取消", L"关闭", L"确定"}},
        {{VK_TAB, VK_TAB, VK_RETURN}, IDOK, {L"取消", L"关闭", L"确定"}},
        {{VK_TAB, VK_SPACE}, IDCLOSE, {L"取消", L"关闭"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case of " << c.keys.size() << " keys, last " << c.keys.back());
        Script script;
        script.keys = c.keys;
        g_script = &script;
        HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocusEvent,
                                             GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_TRUE(hook);
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, Drive);
        ASSERT_NE(0u, timer);
        EXPECT_EQ(c.result, ShowMessageBox(L"确定要退出吗？", MB_OKCANCEL));
        KillTimer(nullptr, timer);
        UnhookWinEvent(hook);
        g_script = nullptr;
        EXPECT_TRUE(script.ran);
        EXPECT_EQ(L"Korvelia卸载", script.title) << "the box is named by its title";
        EXPECT_EQ(c.heard, script.heard);
    }
}
