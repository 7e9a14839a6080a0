#include "ui/windows/tip_controls.h"

#include "base/scoped_gdi.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/edit_ex.h"
#include "ui/toolkit/layer_window.h"
#include "ui/toolkit/skin_resources.h"

namespace TipControls {
namespace {

template <typename T>
T* Make(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy) {
    T* control = new T;
    control->CreateScaled(window->Handle(), window, id, RECT{x, y, x + cx, y + cy});
    parent->AddChild(control);
    return control;
}

// Every edit box of the forms: a native child, hidden until its click area is clicked.
constexpr DWORD kFormEditStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_AUTOHSCROLL;
constexpr UINT kFormEditId = 2000;

}  // namespace

int NextDecorativeId() {
    static LONG next = kFirstDecorativeId - 1;  // UI thread only; the interlock keeps it honest anyway
    return static_cast<int>(InterlockedIncrement(&next));
}

CLayerControlGroup* AddGroup(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                             COLORREF background) {
    auto* group = Make<CLayerControlGroup>(window, parent, id, x, y, cx, cy);
    if (background != kNoColor) group->SetBkColor(background, FALSE);
    return group;
}

CLayerImageCtrl* AddPicture(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                            int pictureId) {
    auto* picture = Make<CLayerImageCtrl>(window, parent, id, x, y, cx, cy);
    picture->SetImage(CSkinResources::Instance()->GetImage(pictureId, window->GetDpi()), FALSE);
    return picture;
}

CLayerButtonCtrl* AddButton(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                            int pictureId, const std::wstring& text, COLORREF color, int fontId) {
    auto* button = Make<CLayerButtonCtrl>(window, parent, id, x, y, cx, cy);
    if (id >= kFirstDecorativeId) button->SetDecorative();  // a picture drawn as a button, no command
    if (pictureId >= 0) button->SetImage(CSkinResources::Instance()->GetImage(pictureId, window->GetDpi()));
    if (!text.empty()) {
        button->SetText(text, FALSE);
        button->SetTextColor(color, FALSE);
        button->SetFont(CSkinResources::Instance()->GetFont(fontId, window->GetDpi()));
    }
    return button;
}

CLayerLabelCtrl* AddLabel(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                          const std::wstring& text, COLORREF color, int fontId, int textFlags) {
    auto* label = Make<CLayerLabelCtrl>(window, parent, id, x, y, cx, cy);
    label->SetText(text, FALSE);
    label->SetTextColor(color, FALSE);
    label->SetFont(CSkinResources::Instance()->GetFont(fontId, window->GetDpi()));
    label->SetTextFlags(textFlags);
    return label;
}

bool CreateFormEdit(CEditEx* edit, HWND parent, const RECT& rect, int maxChars) {
    const UINT dpi = Dpi::ForWindow(parent);
    RECT scaled = Dpi::ScaleRect(rect, dpi);
    if (!edit->Create(parent, &scaled, L"", kFormEditStyle, 0, kFormEditId)) return false;
    if (CDefaultFontFace* fonts = CDefaultFontFace::Instance())
        SendMessageW(edit->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts->GetHFont(dpi)), FALSE);
    SendMessageW(edit->Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    return true;
}

void CentreEditLine(CEditEx* edit, const RECT& designArea) {
    if (!edit->IsAlive()) return;
    HWND hwnd = edit->Handle();
    const RECT area = Dpi::ScaleRect(designArea, Dpi::ForWindow(GetParent(hwnd)));
    const int areaHeight = area.bottom - area.top;
    int lineHeight = areaHeight;
    ScopedWindowDc dc(hwnd);
    if (dc.Get()) {
        ScopedSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics = {};
        if (GetTextMetricsW(dc.Get(), &metrics) && metrics.tmHeight > 0 && metrics.tmHeight < areaHeight)
            lineHeight = metrics.tmHeight;
    }
    MoveWindow(hwnd, area.left, area.top + (areaHeight - lineHeight) / 2, area.right - area.left, lineHeight, FALSE);
}

void RevealEdit(CEditEx* edit) {
    if (!edit->IsAlive()) return;
    ShowWindow(edit->Handle(), SW_SHOWNA);
    SetFocus(edit->Handle());
}

}  // namespace TipControls
