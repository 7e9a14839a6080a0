#pragma once
#include <functional>
#include <string>

#include "ui/toolkit/layer_host.h"
#include "ui/toolkit/window_impl.h"

// Posted to the parent after every typed character: wParam the edit box's window, lParam 0.
constexpr UINT WM_EDIT_CHAR = 0x2B10;

// A native edit box (a superclass of "EDIT") that shows a grey hint while it is empty, swallows Enter,
// hides itself when it loses the focus while empty, and tells its parent about every typed character.
// Tab, Shift+Tab and Esc go to the parent (a call on its toolkit window), so a toolkit window's focus order goes on.
class CEditEx : public CWindowImplT<CEditEx> {
public:
    static constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;  // 0x56000000
    static constexpr COLORREF kHintColor = 0xD7D7D7;

    // `style` 0: the default style; `rect` null: the default rectangle. Returns the window or null.
    HWND Create(HWND parent, const RECT* rect, const wchar_t* title = L"", DWORD style = 0, DWORD exStyle = 0,
                UINT id = 0);

    void SetHint(const std::wstring& hint) { m_hint = hint; }
    const std::wstring& GetHint() const { return m_hint; }
    void SetHintWhileFocused(BOOL on) { m_hintWhileFocused = on; }
    void SetEnterHandler(std::function<void()> handler) { m_onEnter = std::move(handler); }
    std::wstring GetText() const;

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool PaintHint();
    // EM_GETCUEBANNER: the hint, cut to `chars` with its terminator.
    BOOL CopyHint(wchar_t* buffer, int chars) const;

    std::wstring m_hint;
    BOOL m_hintWhileFocused = FALSE;
    std::function<void()> m_onEnter;
};
