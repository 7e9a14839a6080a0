// The edit box: grey hint while empty and unfocused, Enter swallowed but reported, hidden when it loses
// the focus while empty.
#include <gtest/gtest.h>

#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/edit_ex.h"

using namespace toolkit_test;

namespace {

// The edit's pixels as the window shows them (read from its window DC).
Pixels Snapshot(HWND edit) {
    RECT client;
    GetClientRect(edit, &client);
    Canvas canvas(client.right, client.bottom, 0);
    HDC dc = GetDC(edit);
    BitBlt(canvas.Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(edit, dc);
    return canvas.Read();
}

int HintPixels(HWND edit) {
    Pixels p = Snapshot(edit);
    int n = 0;
    for (DWORD px : p.data) n += ColourNear(CEditEx::kHintColor, px & 0xFFFFFF, 8) ? 1 : 0;
    return n;
}

struct EditFixture {
    TestWindow window;
    CEditEx edit;
    CEditEx other;
    HWND Open(int y) {
        window.build = [this](TestWindow* w) {
            RECT r1 = {10, 10, 210, 34}, r2 = {10, 40, 210, 64};
            edit.Create(w->Handle(), &r1, L"", 0x56000080, 0, 501);
            other.Create(w->Handle(), &r2, L"", 0x56000080, 0, 502);
            for (CEditEx* e : {&edit, &other}) {
                SendMessageW(e->Handle(), WM_SETFONT,
                             reinterpret_cast<WPARAM>(CDefaultFontFace::Instance()->GetHFont()), 0);
                SendMessageW(e->Handle(), EM_LIMITTEXT, 260, 0);
            }
            edit.SetHint(L"如有其他建议，请在这里告诉我们");
        };
        return window.Open(700, y, 220, 70);
    }
    // The hint pixels of `edit` with the focus on `focus`, read from the screen. Test programs running
    // beside this one share the display: one may take the foreground (and with it the focus, which hides
    // an empty box) or cover the window between the paint and the read. The window stays on top, and a
    // reading counts only when the focus was still in place after it (five tries).
    int SteadyHintPixels(HWND focus) {
        HWND hwnd = window.Handle();
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        int pixels = -1;
        for (int attempt = 0; attempt < 5; ++attempt) {
            SetForegroundWindow(hwnd);
            ShowWindow(edit.Handle(), SW_SHOWNA);
            SetFocus(focus);
            InvalidateRect(edit.Handle(), nullptr, TRUE);
            UpdateWindow(edit.Handle());
            Pump(50);
            pixels = HintPixels(edit.Handle());
            if (GetForegroundWindow() == hwnd && GetFocus() == focus && IsWindowVisible(edit.Handle())) break;
        }
        return pixels;
    }
};

}  // namespace

TEST(EditExTest, AnEmptyUnfocusedBoxShowsTheGreyHintAndAFocusedOneDoesNot) {
    EnsureUi();
    EditFixture f;
    HWND hwnd = f.Open(200);
    ASSERT_TRUE(hwnd);
    // Light grey pixels of the hint; without it only a few anti-aliased edges of typed text come near.
    const int hint = f.SteadyHintPixels(f.other.Handle());
    EXPECT_GT(hint, 100);

    EXPECT_LT(f.SteadyHintPixels(f.edit.Handle()), hint / 10);

    f.edit.SetHintWhileFocused(TRUE);
    EXPECT_GT(f.SteadyHintPixels(f.edit.Handle()), hint / 2);

    SetWindowTextW(f.edit.Handle(), L"abc");
    EXPECT_LT(f.SteadyHintPixels(f.edit.Handle()), hint / 10);
}

TEST(EditExTest, EnterIsSwallowedButReportedAndOtherCharactersAreTyped) {
    EnsureUi();
    EditFixture f;
    int enters = 0;
    f.edit.SetEnterHandler([&] { ++enters; });
    HWND hwnd = f.Open(300);
    ASSERT_TRUE(hwnd);
    for (wchar_t c : std::wstring(L"a\rb")) SendMessageW(f.edit.Handle(), WM_CHAR, c, 1);
    Pump(30);
    EXPECT_EQ(L"ab", f.edit.GetText());
    EXPECT_EQ(1, enters);
    std::vector<WPARAM> expected(3, reinterpret_cast<WPARAM>(f.edit.Handle()));
    EXPECT_EQ(expected, f.window.editChars);
}

TEST(EditExTest, LosingTheFocusWhileEmptyHidesTheBoxAndWithTextKeepsIt) {
    EnsureUi();
    EditFixture f;
    HWND hwnd = f.Open(400);
    ASSERT_TRUE(hwnd);
    SetForegroundWindow(hwnd);
    SetWindowTextW(f.other.Handle(), L"kept");
    SetFocus(f.other.Handle());
    SetFocus(f.edit.Handle());
    EXPECT_TRUE(IsWindowVisible(f.other.Handle()));  // had text
    SetFocus(f.other.Handle());
    EXPECT_FALSE(IsWindowVisible(f.edit.Handle()));  // empty: hidden
    Pump(30);
    EXPECT_FALSE(IsWindowVisible(f.edit.Handle()));  // and stays hidden until its owner shows it
    ShowWindow(f.edit.Handle(), SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(f.edit.Handle()));
}
