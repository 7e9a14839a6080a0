#pragma once
#include <windows.h>

#include <string>

#include "ui/toolkit/draw.h"
#include "ui/toolkit/layer_host.h"

// Kinds of control (GetKind).
enum LayerControlKind : int {
    kKindRootView = 1,
    kKindButton = 2,
    kKindImage = 3,
    kKindLabel = 4,
    kKindProgress = 7,
    kKindGroup = 11,
    kKindAnimate = 12,
    kKindHost = 14,
    kKindCheckbox = 18,
};

// The default actions' names a screen reader announces (the wizard's language).
namespace AccessibleAction {
constexpr wchar_t kPress[] = L"按下";
constexpr wchar_t kCheck[] = L"选中";
constexpr wchar_t kUncheck[] = L"取消选中";
}  // namespace AccessibleAction

// A window-less control of a toolkit window. Rectangles are in the parent's coordinates (the parent's
// top-left is (0, 0)); mouse coordinates arrive in the parent's coordinates too.
class ILayerControl {
public:
    virtual void Release() = 0;
    virtual int GetID() = 0;
    virtual void SetID(int id) = 0;
    virtual int GetPage() = 0;
    virtual void SetPage(int page, BOOL redraw) = 0;
    virtual int GetTimerID() = 0;
    virtual int GetKind() = 0;
    virtual BOOL IsVisible() = 0;
    virtual void SetVisible(BOOL visible, BOOL redraw) = 0;
    virtual BOOL IsEnabled() = 0;
    virtual void SetEnabled(BOOL enabled, BOOL redraw) = 0;
    virtual POINT GetOrigin() = 0;
    virtual RECT GetRect() = 0;
    virtual POINT GetPos() = 0;
    virtual void SetRect(const RECT& rect, BOOL redraw) = 0;
    virtual void SetBounds(int x, int y, int cx, int cy, BOOL redraw) = 0;
    virtual BOOL IsTooltipOn() = 0;
    virtual void SetTooltipOn(BOOL on) = 0;
    virtual std::wstring GetTooltip() = 0;
    virtual void SetTooltip(const std::wstring& text) = 0;
    virtual std::wstring GetText() = 0;
    virtual void SetText(const std::wstring& text, BOOL redraw) = 0;
    virtual COLORREF GetTextColor() = 0;
    virtual void SetTextColor(COLORREF color, BOOL redraw) = 0;
    virtual HCURSOR GetCursor() = 0;
    virtual void SetCursor(HCURSOR cursor) = 0;
    virtual ILayerControl* GetParent() = 0;
    virtual void SetParent(ILayerControl* parent) = 0;
    virtual BOOL HitTest(int x, int y) = 0;
    virtual void Invalidate(const RECT* rect) = 0;
    virtual void MoveTo(int x, int y, BOOL redraw) = 0;
    virtual void Offset(int dx, int dy, BOOL redraw) = 0;
    virtual void Resize(int cx, int cy, BOOL redraw) = 0;
    virtual BOOL IsDragThrough() = 0;
    virtual void SetDragThrough(BOOL on) = 0;
    virtual BOOL IsClickable() = 0;
    virtual void SetClickable(BOOL on) = 0;
    virtual void LocalToWindowRect(RECT* rect) = 0;
    virtual void LocalToWindowPoint(POINT* pt) = 0;
    virtual void WindowToLocalRect(RECT* rect) = 0;
    virtual void WindowToLocalPoint(POINT* pt) = 0;
    virtual void OnCreate(HWND hwnd) = 0;
    virtual void OnDestroy() = 0;
    virtual void OnRectChanged(int left, int top, int right, int bottom) = 0;
    virtual void OnTimer(UINT id) = 0;
    virtual void Draw(HDC hdc) = 0;
    virtual void OnSetCursor(HWND hwnd, UINT hitTest, UINT mouseMsg, BOOL& handled) = 0;
    virtual void OnMouseMove(UINT flags, int x, int y) = 0;
    virtual void OnMouseEnter(UINT flags, int x, int y) = 0;
    virtual void OnMouseLeave() = 0;
    virtual void OnLButtonDown(UINT flags, int x, int y, BOOL& handled) = 0;
    virtual void OnLButtonUp(UINT flags, int x, int y, BOOL& handled) = 0;
    virtual void OnLButtonDblClk(UINT flags, int x, int y, BOOL& handled) = 0;
    virtual void OnRButtonDown(UINT flags, int x, int y, BOOL& handled) = 0;
    virtual void OnRButtonUp(UINT flags, int x, int y, BOOL& handled) = 0;
    // What a screen reader reads and does (MSAA): a ROLE_SYSTEM_* role, a name (the one set, else the
    // text, else the tooltip), a value, the control's own STATE_SYSTEM_* bits (checked, pressed; the
    // window adds focus and availability), the default action's name (empty: none) and the action itself,
    // which does what a click does (false when it did nothing).
    virtual long GetAccessibleRole() = 0;
    virtual std::wstring GetAccessibleName() = 0;
    virtual void SetAccessibleName(const std::wstring& name) = 0;
    virtual std::wstring GetAccessibleValue() = 0;
    virtual long GetAccessibleState() = 0;
    virtual std::wstring GetDefaultAction() = 0;
    virtual BOOL DoDefaultAction() = 0;
    // The window moved to a screen of another DPI: rectangle, pictures and fonts follow (a group's
    // children too).
    virtual void OnDpiChanged(UINT dpi) = 0;
    virtual ~ILayerControl() = default;
};

// The state every control has, and the default behaviour of every operation.
class CLayerControlBase : public ILayerControl {
public:
    explicit CLayerControlBase(int kind) : m_kind(kind) {}
    CLayerControlBase(const CLayerControlBase&) = delete;
    CLayerControlBase& operator=(const CLayerControlBase&) = delete;

    void Release() override { delete this; }
    int GetID() override { return m_id; }
    void SetID(int id) override { m_id = id; }
    int GetPage() override { return m_page; }
    void SetPage(int page, BOOL redraw) override;
    int GetTimerID() override { return m_timerId; }
    int GetKind() override { return m_kind; }
    BOOL IsVisible() override { return m_visible; }
    void SetVisible(BOOL visible, BOOL redraw) override;
    BOOL IsEnabled() override { return m_enabled; }
    void SetEnabled(BOOL enabled, BOOL redraw) override;
    POINT GetOrigin() override;
    RECT GetRect() override { return m_rect; }
    POINT GetPos() override { return {m_rect.left, m_rect.top}; }
    void SetRect(const RECT& rect, BOOL redraw) override;
    void SetBounds(int x, int y, int cx, int cy, BOOL redraw) override;
    BOOL IsTooltipOn() override { return m_tooltipOn; }
    void SetTooltipOn(BOOL on) override { m_tooltipOn = on; }
    std::wstring GetTooltip() override { return m_tooltip; }
    void SetTooltip(const std::wstring& text) override { m_tooltip = text; }
    std::wstring GetText() override { return m_text; }
    void SetText(const std::wstring& text, BOOL redraw) override;
    COLORREF GetTextColor() override { return m_textColor; }
    void SetTextColor(COLORREF color, BOOL redraw) override;
    HCURSOR GetCursor() override { return m_cursor; }
    void SetCursor(HCURSOR cursor) override { m_cursor = cursor; }
    ILayerControl* GetParent() override { return m_parent; }
    void SetParent(ILayerControl* parent) override { m_parent = parent; }
    BOOL HitTest(int x, int y) override;
    void Invalidate(const RECT* rect) override;
    void MoveTo(int x, int y, BOOL redraw) override;
    void Offset(int dx, int dy, BOOL redraw) override;
    void Resize(int cx, int cy, BOOL redraw) override;
    BOOL IsDragThrough() override { return m_dragThrough; }
    void SetDragThrough(BOOL on) override { m_dragThrough = on; }
    BOOL IsClickable() override { return m_clickable; }
    void SetClickable(BOOL on) override;
    void LocalToWindowRect(RECT* rect) override;
    void LocalToWindowPoint(POINT* pt) override;
    void WindowToLocalRect(RECT* rect) override;
    void WindowToLocalPoint(POINT* pt) override;
    void OnCreate(HWND) override {}
    void OnDestroy() override {}
    void OnRectChanged(int, int, int, int) override {}
    void OnTimer(UINT) override {}
    void Draw(HDC) override {}
    void OnSetCursor(HWND, UINT, UINT, BOOL&) override {}
    void OnMouseMove(UINT, int, int) override {}
    void OnMouseEnter(UINT, int, int) override {}
    void OnMouseLeave() override {}
    void OnLButtonDown(UINT, int, int, BOOL&) override {}
    void OnLButtonUp(UINT, int, int, BOOL&) override {}
    void OnLButtonDblClk(UINT flags, int x, int y, BOOL& handled) override { OnLButtonDown(flags, x, y, handled); }
    void OnRButtonDown(UINT, int, int, BOOL&) override {}
    void OnRButtonUp(UINT, int, int, BOOL&) override {}
    // A decorative control: a client element without action; clickable ones are pressed like buttons.
    long GetAccessibleRole() override;
    std::wstring GetAccessibleName() override;
    void SetAccessibleName(const std::wstring& name) override { m_accessibleName = name; }
    std::wstring GetAccessibleValue() override { return std::wstring(); }
    long GetAccessibleState() override;
    std::wstring GetDefaultAction() override;
    BOOL DoDefaultAction() override;
    void OnDpiChanged(UINT dpi) override;

    // Every control is created this way before a group adopts it. Always 1.
    BOOL Create(HWND hwnd, ILayerWindow* host, int id, const RECT& rect, int layoutFlags = 0);
    BOOL Create(HWND hwnd, ILayerWindow* host, int id, int x, int y, int cx, int cy, int layoutFlags = 0);
    // The same from a rectangle in 96-DPI pixels, scaled to the host window's DPI: how the windows make
    // their controls from their tables.
    BOOL CreateScaled(HWND hwnd, ILayerWindow* host, int id, const RECT& logical);
    UINT Dpi() const { return m_dpi; }

    // A control timer under the control's id (shared with any control of the same id).
    void StartTimer(UINT ms);
    void StopTimer();

    void SetFont(Gdiplus::Font* font) { m_font = font; }
    Gdiplus::Font* GetFont() const { return m_font; }
    void SetTextFlags(int flags) { m_textFlags = flags; }
    int GetTextFlags() const { return m_textFlags; }
    void SetLayoutFlags(int flags) { m_layoutFlags = flags; }
    ILayerWindow* Host() const { return m_host; }
    HWND HostWindow() const { return m_hwnd; }
    BOOL IsHovered() const { return m_hovered; }
    BOOL IsPressed() const { return m_pressed; }
    // Whether the keyboard focus may stop here (buttons, check boxes, hosted edit boxes and clickable
    // labels and pictures; a decorative button is taken out with FALSE).
    void SetTabStop(BOOL on) { m_tabStop = on; }
    BOOL IsTabStop() const { return m_tabStop; }
    // A control drawn as a button only for its look (a picture that reacts to the mouse): no focus stop,
    // and screen readers meet a graphic without action rather than a button that does nothing.
    void SetDecorative() {
        m_decorative = TRUE;
        m_tabStop = FALSE;
    }
    BOOL IsDecorative() const { return m_decorative; }

    // 3 disabled, 2 pressed, 1 hovered, 0 normal.
    int StateIndex() const { return !m_enabled ? 3 : m_pressed ? 2 : m_hovered ? 1 : 0; }

    static constexpr int kLayoutSizeToImage = 0x1;

protected:
    // Posts WM_COMMAND (low word the id, high word BN_CLICKED) to the window.
    void PostCommand();
    // Tells the window's screen-reader clients that this control's state or value changed.
    void RaiseAccessibleEvent(DWORD event);
    // The text in `rect` with the control's font, colour and flags at alpha 254 (nothing without a font).
    void DrawOwnText(HDC hdc, const RECT& rect);

    int m_kind;
    int m_id = 0;
    int m_page = -1;
    std::wstring m_tooltip;
    BOOL m_tooltipOn = FALSE;
    std::wstring m_text;
    HWND m_hwnd = nullptr;
    RECT m_rect = {};
    int m_layoutFlags = 0;
    BOOL m_visible = TRUE;
    BOOL m_hovered = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_enabled = TRUE;
    Gdiplus::Font* m_font = nullptr;
    COLORREF m_textColor = 0;
    int m_textFlags = TextFlags::kControlDefault;
    ILayerControl* m_parent = nullptr;
    ILayerWindow* m_host = nullptr;
    int m_timerId = -1;
    BOOL m_dragThrough = TRUE;
    BOOL m_clickable = FALSE;
    HCURSOR m_cursor = nullptr;
    BOOL m_tabStop = TRUE;
    BOOL m_decorative = FALSE;
    std::wstring m_accessibleName;
    UINT m_dpi = 96;
};
