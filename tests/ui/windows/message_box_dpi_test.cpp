// The skinned message box moved to a screen of another DPI (WM_DPICHANGED, as the system sends it when
// the box is dragged to a 144-DPI monitor): its size, the places of its controls and its pictures follow.
#include <windows.h>

#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>

#include "tests/harness/msaa_reading.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/toolkit/dpi.h"
#include "ui/windows/message_box.h"

using namespace toolkit_test;

namespace {

struct Seen {
    SIZE before = {}, after = {};
    RECT closeBefore = {}, closeAfter = {};  // the close cross in client coordinates
    Pixels picture96, picture144;
    bool done = false;
};
Seen g_seen;

HWND OwnDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

SIZE ClientSize(HWND hwnd) {
    RECT client = {};
    GetClientRect(hwnd, &client);
    return {client.right, client.bottom};
}

// Where the element named `name` stands, in the window's client coordinates, as a screen reader finds it.
RECT ElementPlace(HWND hwnd, const std::wstring& name) {
    RECT place = {};
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return place;
    long count = 0;
    object->get_accChildCount(&count);
    for (long id = 1; id <= count; ++id) {
        if (Msaa::Text([&](BSTR* text) { return object->get_accName(Msaa::Child(id), text); }) != name) continue;
        long x = 0, y = 0, w = 0, h = 0;
        object->accLocation(&x, &y, &w, &h, Msaa::Child(id));
        POINT corner = {x, y};
        ScreenToClient(hwnd, &corner);
        place = {corner.x, corner.y, corner.x + w, corner.y + h};
        break;
    }
    object->Release();
    return place;
}

// Runs inside the box's modal loop: reads the box, moves it to 144 DPI, reads it again and closes it.
void CALLBACK Inspect(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = OwnDialog();
    if (!box) return;
    KillTimer(nullptr, timer);
    g_seen.before = ClientSize(box);
    g_seen.closeBefore = ElementPlace(box, L"关闭");
    g_seen.picture96 = PrintClient(box);
    RECT window = {};
    GetWindowRect(box, &window);
    RECT suggested = {window.left, window.top, window.left + 813, window.top + 383};
    SendMessageW(box, Dpi::kChangedMessage, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    g_seen.after = ClientSize(box);
    g_seen.closeAfter = ElementPlace(box, L"关闭");
    g_seen.picture144 = PrintClient(box);
    g_seen.done = true;
    PostMessageW(box, WM_CLOSE, 0, 0);
}

bool SameRect(RECT a, RECT b) { return EqualRect(&a, &b) != FALSE; }

}  // namespace

TEST(MessageBoxTest, FollowsADpiChangeWithItsSizeControlsAndPictures) {
    EnsureUi();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, Inspect);
    ASSERT_NE(0u, timer);
    EXPECT_EQ(IDCLOSE, ShowMessageBox(L"确定要退出吗？", MB_OKCANCEL));
    KillTimer(nullptr, timer);
    CoUninitialize();
    ASSERT_TRUE(g_seen.done);

    EXPECT_EQ(542, g_seen.before.cx);
    EXPECT_EQ(255, g_seen.before.cy);
    EXPECT_TRUE(SameRect(RECT{504, 16, 522, 34}, g_seen.closeBefore));
    EXPECT_EQ(813, g_seen.after.cx);
    EXPECT_EQ(383, g_seen.after.cy);
    EXPECT_TRUE(SameRect(RECT{756, 24, 783, 51}, g_seen.closeAfter))
        << g_seen.closeAfter.left << "," << g_seen.closeAfter.top << " " << g_seen.closeAfter.right << ","
        << g_seen.closeAfter.bottom;

    // The whole new client area is drawn, and what stands at a place at 96 DPI stands at one and a half
    // times that place now: the title band, the body, both buttons, the bottom-right corner.
    ASSERT_EQ(813, g_seen.picture144.width);
    const POINT places[] = {{300, 12}, {60, 80}, {430, 215}, {300, 215}, {530, 245}};
    for (const POINT& p : places) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(ColourNear(g_seen.picture96.Rgb(p.x, p.y), g_seen.picture144.Rgb(p.x * 3 / 2, p.y * 3 / 2), 8));
    }
}
