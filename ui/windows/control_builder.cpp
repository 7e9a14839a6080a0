#include "ui/windows/control_builder.h"

#include "ui/toolkit/skin_resources.h"

namespace {
CImage* SkinImage(ILayerWindow* host, int id) {
    return id < 0 ? nullptr : CSkinResources::Instance()->GetImage(id, host->GetDpi());
}
}  // namespace

template <typename T>
T* CControlBuilder::Adopt(T* control, int id, const RECT& rect) {
    control->CreateScaled(m_host->GetHWND(), m_host, id, rect);
    m_parent->AddChild(control);
    return control;
}

CLayerImageCtrl* CControlBuilder::Picture(int id, const RECT& rect, int imageId, const RECT* centre) {
    auto* picture = Adopt(new CLayerImageCtrl, id, rect);
    if (centre) picture->SetNineGrid(*centre);
    picture->SetImage(SkinImage(m_host, imageId), FALSE);
    return picture;
}

CLayerLabelCtrl* CControlBuilder::Label(int id, const RECT& rect, const std::wstring& text, COLORREF color, int fontId,
                                        int flags) {
    auto* label = Adopt(new CLayerLabelCtrl, id, rect);
    label->SetFont(CSkinResources::Instance()->GetFont(fontId, m_host->GetDpi()));
    label->SetTextColor(color, FALSE);
    label->SetTextFlags(flags);
    label->SetText(text, FALSE);
    return label;
}

CLayerButtonCtrl* CControlBuilder::Button(int id, const RECT& rect, int imageId, const std::wstring& text,
                                          COLORREF color, int fontId) {
    auto* button = Adopt(new CLayerButtonCtrl, id, rect);
    button->SetImage(SkinImage(m_host, imageId));
    if (!text.empty()) {
        button->SetFont(CSkinResources::Instance()->GetFont(fontId, m_host->GetDpi()));
        button->SetTextColor(color, FALSE);
        button->SetText(text, FALSE);
    }
    return button;
}

CLayerCheckboxCtrl* CControlBuilder::Checkbox(int id, const RECT& rect, int imageId, const std::wstring& text,
                                              COLORREF color, int fontId, BOOL checked) {
    auto* box = Adopt(new CLayerCheckboxCtrl, id, rect);
    box->SetImage(SkinImage(m_host, imageId));
    if (!text.empty()) {
        box->SetFont(CSkinResources::Instance()->GetFont(fontId, m_host->GetDpi()));
        box->SetTextColor(color, FALSE);
        box->SetText(text, FALSE);
    }
    box->SetCheck(checked, FALSE);
    return box;
}

CLayerProgress* CControlBuilder::Progress(int id, const RECT& rect, int backgroundId, int barId) {
    auto* bar = Adopt(new CLayerProgress, id, rect);
    bar->SetImages(SkinImage(m_host, backgroundId), SkinImage(m_host, barId));
    bar->SetRange(100, FALSE);
    return bar;
}

CLayerControlGroup* CControlBuilder::Group(int id, const RECT& rect) { return Adopt(new CLayerControlGroup, id, rect); }
