#include "ui/toolkit/layer_host_ctrl.h"

void CLayerCtrl::Attach(HWND hwnd) {
    m_hosted = hwnd;
    MoveHosted();
}

HWND CLayerCtrl::Detach() {
    HWND hwnd = m_hosted;
    m_hosted = nullptr;
    return hwnd;
}

void CLayerCtrl::MoveHosted() {
    if (!m_hosted) return;
    RECT rect = m_rect;
    LocalToWindowRect(&rect);
    MoveWindow(m_hosted, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CLayerCtrl::SetVisible(BOOL visible, BOOL redraw) {
    CLayerControlBase::SetVisible(visible, redraw);
    ShowHosted(visible != FALSE);
}

void CLayerCtrl::SetEnabled(BOOL enabled, BOOL redraw) {
    CLayerControlBase::SetEnabled(enabled, redraw);
    if (m_hosted) ShowWindow(m_hosted, enabled ? SW_SHOWNORMAL : SW_HIDE);
}

void CLayerCtrl::OnRectChanged(int, int, int, int) { MoveHosted(); }

void CLayerCtrl::Draw(HDC hdc) { m_layout.Draw(hdc, m_image, m_rect, m_dpi); }

void CLayerCtrl::ShowHosted(bool show) {
    if (m_hosted) ShowWindow(m_hosted, show ? SW_SHOW : SW_HIDE);
}
