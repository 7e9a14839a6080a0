#include "ui/toolkit/layer_control.h"

#include <oleacc.h>
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/skin_resources.h"

void CLayerControlBase::SetPage(int page, BOOL redraw) {
    if (m_page == page) return;
    m_page = page;
    if (redraw) Invalidate(nullptr);
}

void CLayerControlBase::SetVisible(BOOL visible, BOOL redraw) {
    if (m_visible == visible) return;
    // Readers hear what appears and what goes (a page, a message); what goes is told while it is still
    // listed, so that a reader can still resolve it.
    if (!visible) RaiseAccessibleEvent(EVENT_OBJECT_HIDE);
    m_visible = visible;
    if (redraw) Invalidate(nullptr);
    if (visible) RaiseAccessibleEvent(EVENT_OBJECT_SHOW);
}

void CLayerControlBase::SetEnabled(BOOL enabled, BOOL redraw) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (redraw) Invalidate(nullptr);
    RaiseAccessibleEvent(EVENT_OBJECT_STATECHANGE);
}

POINT CLayerControlBase::GetOrigin() {
    POINT origin = {m_rect.left, m_rect.top};
    LocalToWindowPoint(&origin);
    return origin;
}

void CLayerControlBase::SetRect(const RECT& rect, BOOL redraw) {
    if (EqualRect(&rect, &m_rect)) return;
    RECT old = m_rect;
    m_rect = rect;
    OnRectChanged(rect.left, rect.top, rect.right, rect.bottom);
    if (redraw) {
        RECT both;
        UnionRect(&both, &old, &rect);
        Invalidate(&both);
    }
}

void CLayerControlBase::SetBounds(int x, int y, int cx, int cy, BOOL redraw) {
    SetRect(RECT{x, y, x + cx, y + cy}, redraw);
}

void CLayerControlBase::SetText(const std::wstring& text, BOOL redraw) {
    if (m_text == text) return;
    m_text = text;
    if (redraw) Invalidate(nullptr);
}

void CLayerControlBase::SetTextColor(COLORREF color, BOOL redraw) {
    if (m_textColor == color) return;
    m_textColor = color;
    if (redraw) Invalidate(nullptr);
}

BOOL CLayerControlBase::HitTest(int x, int y) {
    RECT rect = m_rect;
    LocalToWindowRect(&rect);
    return PtInRect(&rect, POINT{x, y});
}

void CLayerControlBase::Invalidate(const RECT* rect) {
    if (!m_host) return;
    RECT windowRect = rect ? *rect : m_rect;
    LocalToWindowRect(&windowRect);
    m_host->InvalidateLayer(&windowRect, FALSE);
}

void CLayerControlBase::MoveTo(int x, int y, BOOL redraw) {
    SetBounds(x, y, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, redraw);
}

void CLayerControlBase::Offset(int dx, int dy, BOOL redraw) { MoveTo(m_rect.left + dx, m_rect.top + dy, redraw); }

void CLayerControlBase::Resize(int cx, int cy, BOOL redraw) {
    if (cx == -1) cx = m_rect.right - m_rect.left;
    if (cy == -1) cy = m_rect.bottom - m_rect.top;
    SetBounds(m_rect.left, m_rect.top, cx, cy, redraw);
}

void CLayerControlBase::SetClickable(BOOL on) {
    m_clickable = on;
    m_dragThrough = !on;
}

void CLayerControlBase::LocalToWindowRect(RECT* rect) {
    if (!m_parent) return;
    POINT origin = m_parent->GetOrigin();
    OffsetRect(rect, origin.x, origin.y);
}

void CLayerControlBase::LocalToWindowPoint(POINT* pt) {
    if (!m_parent) return;
    POINT origin = m_parent->GetOrigin();
    pt->x += origin.x;
    pt->y += origin.y;
}

void CLayerControlBase::WindowToLocalRect(RECT* rect) {
    if (!m_parent) return;
    POINT origin = m_parent->GetOrigin();
    OffsetRect(rect, -origin.x, -origin.y);
}

void CLayerControlBase::WindowToLocalPoint(POINT* pt) {
    if (!m_parent) return;
    POINT origin = m_parent->GetOrigin();
    pt->x -= origin.x;
    pt->y -= origin.y;
}

BOOL CLayerControlBase::Create(HWND hwnd, ILayerWindow* host, int id, const RECT& rect, int layoutFlags) {
    m_hwnd = hwnd;
    m_host = host;
    m_dpi = host ? host->GetDpi() : Dpi::kDesign;
    SetID(id);
    m_rect = rect;
    m_layoutFlags = layoutFlags;
    OnCreate(hwnd);
    return TRUE;
}

BOOL CLayerControlBase::Create(HWND hwnd, ILayerWindow* host, int id, int x, int y, int cx, int cy, int layoutFlags) {
    return Create(hwnd, host, id, RECT{x, y, x + cx, y + cy}, layoutFlags);
}

BOOL CLayerControlBase::CreateScaled(HWND hwnd, ILayerWindow* host, int id, const RECT& logical) {
    return Create(hwnd, host, id, Dpi::ScaleRect(logical, host ? host->GetDpi() : Dpi::kDesign));
}

void CLayerControlBase::OnDpiChanged(UINT dpi) {
    if (dpi == m_dpi) return;
    SetRect(Dpi::RescaleRect(m_rect, m_dpi, dpi), FALSE);
    if (CSkinResources* skin = CSkinResources::Instance()) m_font = skin->FontAtDpi(m_font, dpi);
    m_dpi = dpi;
}

void CLayerControlBase::StartTimer(UINT ms) {
    m_timerId = m_id;
    if (m_host) m_host->SetLayerTimer(static_cast<UINT>(m_id), ms);
}

void CLayerControlBase::StopTimer() {
    m_timerId = -1;
    if (m_host) m_host->KillLayerTimer(static_cast<UINT>(m_id));
}

void CLayerControlBase::PostCommand() {
    if (m_host) m_host->PostLayerMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_id), BN_CLICKED), 0);
}

void CLayerControlBase::DrawOwnText(HDC hdc, const RECT& rect) {
    if (m_text.empty() || !m_font) return;
    DrawTextAlpha(hdc, m_text, rect, m_font, m_textColor, m_textFlags, 254);
}

long CLayerControlBase::GetAccessibleRole() { return m_clickable ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_CLIENT; }

std::wstring CLayerControlBase::GetAccessibleName() {
    if (!m_accessibleName.empty()) return m_accessibleName;
    return m_text.empty() ? m_tooltip : m_text;
}

long CLayerControlBase::GetAccessibleState() {
    long state = 0;
    if (m_hovered) state |= STATE_SYSTEM_HOTTRACKED;
    if (m_pressed) state |= STATE_SYSTEM_PRESSED;
    return state;
}

std::wstring CLayerControlBase::GetDefaultAction() { return m_clickable ? AccessibleAction::kPress : L""; }

BOOL CLayerControlBase::DoDefaultAction() {
    if (!m_clickable || !m_enabled) return FALSE;
    PostCommand();
    return TRUE;
}

void CLayerControlBase::RaiseAccessibleEvent(DWORD event) {
    if (m_host) m_host->OnAccessibleEvent(event, this);
}
