#include "ui/toolkit/layer_button.h"

#include <oleacc.h>

#include "ui/toolkit/dpi.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/layer_group.h"
#include "ui/toolkit/skin_resources.h"

void CLayerButtonCtrl::Draw(HDC hdc) {
    if (m_strip)
        m_strip->Draw(hdc, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
                      StateIndex());
    DrawOwnText(hdc, m_rect);
}

void CLayerButtonCtrl::SetHovered(BOOL hovered) {
    if (m_hovered == hovered) return;
    m_hovered = hovered;
    Invalidate(nullptr);
}

void CLayerButtonCtrl::OnMouseEnter(UINT, int, int) { SetHovered(TRUE); }
void CLayerButtonCtrl::OnMouseMove(UINT, int, int) { SetHovered(TRUE); }
void CLayerButtonCtrl::OnMouseLeave() { SetHovered(FALSE); }

void CLayerButtonCtrl::OnLButtonDown(UINT, int, int, BOOL&) {
    if (m_pressed) return;
    m_pressed = TRUE;
    Invalidate(nullptr);
}

void CLayerButtonCtrl::OnLButtonUp(UINT, int, int, BOOL&) {
    // Only a press that began on this button completes a click (a button disabled meanwhile sends nothing).
    if (!m_pressed) return;
    m_pressed = FALSE;
    Invalidate(nullptr);
    if (m_enabled) PostCommand();
}

long CLayerButtonCtrl::GetAccessibleRole() { return m_decorative ? ROLE_SYSTEM_GRAPHIC : ROLE_SYSTEM_PUSHBUTTON; }

std::wstring CLayerButtonCtrl::GetDefaultAction() { return m_decorative ? L"" : AccessibleAction::kPress; }

BOOL CLayerButtonCtrl::DoDefaultAction() {
    if (!m_enabled || m_decorative) return FALSE;
    PostCommand();
    return TRUE;
}

void CLayerButtonCtrl::OnDpiChanged(UINT dpi) {
    if (CSkinResources* skin = CSkinResources::Instance()) m_strip = skin->ImageAtDpi(m_strip, dpi);
    CLayerControlBase::OnDpiChanged(dpi);
}

void CLayerCheckboxCtrl::SetCheck(BOOL checked, BOOL redraw) {
    if (m_checked == checked) return;
    m_checked = checked;
    if (redraw) Invalidate(nullptr);
    RaiseAccessibleEvent(EVENT_OBJECT_STATECHANGE);
}

long CLayerCheckboxCtrl::GetAccessibleRole() { return m_radio ? ROLE_SYSTEM_RADIOBUTTON : ROLE_SYSTEM_CHECKBUTTON; }

long CLayerCheckboxCtrl::GetAccessibleState() {
    return CLayerButtonCtrl::GetAccessibleState() | (m_checked ? STATE_SYSTEM_CHECKED : 0);
}

std::wstring CLayerCheckboxCtrl::GetDefaultAction() {
    return m_checked && m_toggleOnClick && !m_radio ? AccessibleAction::kUncheck : AccessibleAction::kCheck;
}

BOOL CLayerCheckboxCtrl::DoDefaultAction() {
    if (!m_enabled) return FALSE;
    Toggle();
    PostCommand();
    return TRUE;
}

void CLayerCheckboxCtrl::Toggle() {
    if (!m_radio) {
        if (m_toggleOnClick) SetCheck(!m_checked, TRUE);
        return;
    }
    // As a dialog's automatic radio buttons: the radio buttons beside it give up their choice.
    if (auto* parent = dynamic_cast<CLayerControlGroup*>(GetParent()))
        for (ILayerControl* sibling : parent->Children())
            if (sibling != this && sibling->GetKind() == kKindCheckbox) {
                auto* other = static_cast<CLayerCheckboxCtrl*>(sibling);
                if (other->IsRadio()) other->SetCheck(FALSE, TRUE);
            }
    SetCheck(TRUE, TRUE);
}

void CLayerCheckboxCtrl::Draw(HDC hdc) {
    int frameWidth = 0;
    if (m_strip) {
        frameWidth = m_strip->GetFrameWidth();
        int height = m_strip->GetHeight();
        int y = m_rect.top + (m_rect.bottom - m_rect.top - height) / 2;
        m_strip->Draw(hdc, m_rect.left, y, frameWidth, height, StateIndex() + (m_checked ? 4 : 0));
    }
    RECT textRect = m_rect;
    textRect.left = m_rect.left + frameWidth + Dpi::Scale(5, m_dpi);
    DrawOwnText(hdc, textRect);
}

void CLayerCheckboxCtrl::OnLButtonUp(UINT, int, int, BOOL&) {
    if (!m_enabled) return;
    if (m_pressed) {
        m_pressed = FALSE;
        Invalidate(nullptr);
    }
    Toggle();
    PostCommand();
}

void CLayerIconButtonCtrl::SetIcon(int state, CImage* icon) {
    if (state >= 0 && state < 4) m_icons[state] = icon;
}

void CLayerIconButtonCtrl::SetStateTextColor(int state, COLORREF color) {
    if (state >= 0 && state < 4) m_colors[state] = color;
}

void CLayerIconButtonCtrl::Draw(HDC hdc) {
    if (m_strip)
        m_strip->Draw(hdc, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
                      StateIndex());
    int state = StateIndex();
    CImage* icon = m_icons[state] ? m_icons[state] : m_icons[kNormal];
    int textLeft = m_rect.left;
    if (icon && icon->IsValid()) {
        int x = m_rect.left + m_iconDx;
        int y = m_rect.top + (m_rect.bottom - m_rect.top - icon->GetHeight()) / 2 + m_iconDy;
        icon->DrawPart(hdc, x, y, icon->GetWidth(), icon->GetHeight(), 0, 0, icon->GetWidth(), icon->GetHeight());
        textLeft = x + icon->GetWidth() + 3;
    }
    if (m_text.empty() || !m_font) return;
    COLORREF color = m_colors[state] != kNoColor     ? m_colors[state]
                     : m_colors[kNormal] != kNoColor ? m_colors[kNormal]
                                                     : m_textColor;
    RECT textRect = m_rect;
    textRect.left = textLeft;
    DrawTextAlpha(hdc, m_text, textRect, m_font, color, m_textFlags, 254);
}
