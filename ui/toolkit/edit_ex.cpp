#include "ui/toolkit/edit_ex.h"

#include <commctrl.h>

#include "base/scoped_gdi.h"
#include "ui/toolkit/layer_window.h"

HWND CEditEx::Create(HWND parent, const RECT* rect, const wchar_t* title, DWORD style, DWORD exStyle, UINT id) {
    WindowClassRecord& record = ClassRecord();
    record.baseClass = L"EDIT";
    return CreateWithClass(record, style ? style : kDefaultStyle, exStyle, parent, rect, id, title);
}

std::wstring CEditEx::GetText() const {
    HWND hwnd = Handle();
    if (!hwnd) return std::wstring();
    int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], length + 1)));
    return text;
}

bool CEditEx::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_PAINT:
            result = 0;
            return PaintHint();
        case WM_KEYDOWN: {
            // Tab and Esc belong to the window: the focus goes on through its controls, Esc closes. So
            // does Enter in a single-line box without its own handler: it presses the default button.
            const bool enterToWindow =
                wParam == VK_RETURN && !m_onEnter && !(GetWindowLongW(hwnd, GWL_STYLE) & ES_MULTILINE);
            if (wParam != VK_TAB && wParam != VK_ESCAPE && !enterToWindow) return false;
            if (CLayerWindowBase* parent = CLayerWindowBase::FromHandle(GetParent(hwnd)))
                parent->OnNativeKey(static_cast<UINT>(wParam), hwnd);
            result = 0;
            return true;
        }
        case WM_CHAR: {
            bool enter = wParam == VK_RETURN;
            if (enter && m_onEnter) m_onEnter();
            if (HWND parent = GetParent(hwnd)) PostMessageW(parent, WM_EDIT_CHAR, reinterpret_cast<WPARAM>(hwnd), 0);
            result = 0;
            // Enter never reaches the edit, nor do the characters of Tab and Esc (their keys went to
            // the window); other characters are inserted by it.
            return enter || wParam == L'\t' || wParam == 0x1B;
        }
        case EM_GETCUEBANNER:
            // The hint is the box's cue banner: screen readers name the box by it.
            result = CopyHint(reinterpret_cast<wchar_t*>(wParam), static_cast<int>(lParam));
            return true;
        case WM_KILLFOCUS:
            if (GetWindowTextLengthW(hwnd) == 0) ShowWindow(hwnd, SW_HIDE);
            return false;
        default:
            return false;
    }
}

BOOL CEditEx::CopyHint(wchar_t* buffer, int chars) const {
    if (!buffer || chars <= 0) return FALSE;
    lstrcpynW(buffer, m_hint.c_str(), chars);
    return TRUE;
}

// True when the hint was painted; false leaves the paint to the system edit.
bool CEditEx::PaintHint() {
    HWND hwnd = Handle();
    if (m_hint.empty() || GetWindowTextLengthW(hwnd) != 0) return false;
    if (GetFocus() == hwnd && !m_hintWhileFocused) return false;

    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    ScopedSelectObject fontSelection(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, kHintColor);
    HWND parent = GetParent(hwnd);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(hwnd)))
                        : nullptr;
    if (brush) FillRect(dc, &client, brush);
    DrawTextW(dc, m_hint.c_str(), static_cast<int>(m_hint.size()), &client, DT_VCENTER);
    ::SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    fontSelection.Undo();
    EndPaint(hwnd, &ps);
    return true;
}
