#include "ui/toolkit/layer_picture.h"

#include <oleacc.h>

#include "ui/toolkit/dpi.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/skin_resources.h"

void CLayerLabelCtrl::Draw(HDC hdc) { DrawOwnText(hdc, m_rect); }

void CLayerLabelCtrl::OnLButtonUp(UINT, int, int, BOOL&) {
    if (m_clickable) PostCommand();
}

// A label that can be clicked reads as a link; a picture that can be clicked as a button.
long CLayerLabelCtrl::GetAccessibleRole() { return m_clickable ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_STATICTEXT; }

long CLayerImageCtrl::GetAccessibleRole() { return m_clickable ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_GRAPHIC; }

void PictureLayout::Draw(HDC hdc, const CImage* image, const RECT& rect, UINT dpi) const {
    if (!image || !image->IsValid()) return;
    if (mode == 1) {
        DrawImageNineGrid(hdc, image, rect, Dpi::ScaleRect(centre, dpi));
        return;
    }
    int w = image->GetWidth(), h = image->GetHeight();
    int x = rect.left + (rect.right - rect.left - w) / 2;
    int y = rect.top + (rect.bottom - rect.top - h) / 2;
    image->DrawPart(hdc, x, y, w, h, 0, 0, w, h);
}

CLayerImageCtrl::CLayerImageCtrl() : CLayerControlBase(kKindImage) {}
CLayerImageCtrl::~CLayerImageCtrl() = default;

void CLayerImageCtrl::SetImage(CImage* image, BOOL redraw) {
    if (m_image == image) return;
    m_image = image;
    if (image && (m_layoutFlags & kLayoutSizeToImage)) {
        m_rect.right = m_rect.left + image->GetWidth();
        m_rect.bottom = m_rect.top + image->GetHeight();
    }
    if (redraw) Invalidate(nullptr);
}

bool CLayerImageCtrl::LoadImageFile(const std::wstring& path, BOOL redraw) {
    auto image = std::make_unique<CImage>();
    bool loaded = image->LoadFromFile(path);
    // The old own picture may still be the shown one: switch first, then let it go.
    SetImage(image.get(), redraw);
    m_ownImage = std::move(image);
    return loaded;
}

void CLayerImageCtrl::SetNineGrid(const RECT& centre) {
    m_layout.mode = 1;
    m_layout.centre = centre;
}

void CLayerImageCtrl::Draw(HDC hdc) {
    m_layout.Draw(hdc, m_image, m_rect, m_dpi);
    DrawOwnText(hdc, m_rect);
}

void CLayerImageCtrl::OnDpiChanged(UINT dpi) {
    // A picture of its own (from a file) has no other sizes.
    if (!m_ownImage && CSkinResources::Instance()) m_image = CSkinResources::Instance()->ImageAtDpi(m_image, dpi);
    CLayerControlBase::OnDpiChanged(dpi);
}

void CLayerImageCtrl::OnLButtonUp(UINT, int, int, BOOL&) {
    if (m_clickable) PostCommand();
}
