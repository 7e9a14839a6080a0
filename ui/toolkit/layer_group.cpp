#include "ui/toolkit/layer_group.h"

#include <algorithm>

#include "ui/toolkit/layer_host_ctrl.h"

CLayerControlGroup::~CLayerControlGroup() {
    for (ILayerControl* child : m_children) child->Release();
}

bool CLayerControlGroup::IsOnCurrentPage(ILayerControl* child) const {
    return child->GetPage() == -1 || m_page == -1 || child->GetPage() == m_page;
}

void CLayerControlGroup::ApplyHostedWindows(bool ancestorsShown) {
    bool shown = ancestorsShown && m_visible;
    for (ILayerControl* child : m_children) {
        bool childShown = shown && IsOnCurrentPage(child);
        if (child->GetKind() == kKindGroup)
            static_cast<CLayerControlGroup*>(child)->ApplyHostedWindows(childShown);
        else if (child->GetKind() == kKindHost)
            static_cast<CLayerCtrl*>(child)->ShowHosted(childShown && child->IsVisible());
    }
}

// Whether every group above `control` is visible and shows `control`'s branch on its current page.
static bool AncestorsShown(ILayerControl* control) {
    for (ILayerControl* c = control; c->GetParent(); c = c->GetParent()) {
        auto* parent = static_cast<CLayerControlGroup*>(c->GetParent());
        if (!parent->IsVisible() || !parent->IsOnCurrentPage(c)) return false;
    }
    return true;
}

void CLayerControlGroup::SetPage(int page, BOOL redraw) {
    if (m_page == page) return;
    m_page = page;
    ApplyHostedWindows(AncestorsShown(this));
    if (redraw) InvalidateAll();
}

void CLayerControlGroup::SetVisible(BOOL visible, BOOL redraw) {
    if (m_visible == visible) return;
    CLayerControlBase::SetVisible(visible, redraw);
    ApplyHostedWindows(AncestorsShown(this));
}

void CLayerControlGroup::OnDestroy() { RemoveAllChildren(FALSE); }

size_t CLayerControlGroup::FirstUncoveredChild() const {
    for (size_t i = m_children.size(); i-- > 0;) {
        ILayerControl* child = m_children[i];
        if (child->GetKind() == kKindGroup && static_cast<CLayerControlGroup*>(child)->IsOverlay() &&
            child->IsVisible() && IsOnCurrentPage(child))
            return i;
    }
    return 0;
}

void CLayerControlGroup::OnRectChanged(int left, int top, int right, int bottom) {
    m_rect = RECT{left, top, right, bottom};
}

void CLayerControlGroup::OnDpiChanged(UINT dpi) {
    for (ILayerControl* child : m_children) child->OnDpiChanged(dpi);
    CLayerControlBase::OnDpiChanged(dpi);
}

void CLayerControlGroup::OnTimer(UINT id) {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        ILayerControl* child = *it;
        if (!IsOnCurrentPage(child) || !child->IsVisible()) continue;
        if (child->GetKind() == kKindGroup)
            child->OnTimer(id);
        else if (child->GetTimerID() == static_cast<int>(id))
            child->OnTimer(id);
    }
}

void CLayerControlGroup::Draw(HDC hdc) {
    if (!m_visible) return;
    DrawGroupBackground(hdc);
    if (m_children.empty()) return;
    POINT oldOrigin;
    OffsetViewportOrgEx(hdc, m_rect.left, m_rect.top, &oldOrigin);
    BOOL frames = m_host ? m_host->GetShowFrames() : FALSE;
    for (ILayerControl* child : m_children) {
        if (!IsOnCurrentPage(child) || !child->IsVisible()) continue;
        RECT rect = child->GetRect();
        if (RectVisible(hdc, &rect)) {
            int saved = SaveDC(hdc);
            child->Draw(hdc);
            RestoreDC(hdc, saved);
        }
        if (frames) DrawFocusRect(hdc, &rect);
    }
    SetViewportOrgEx(hdc, oldOrigin.x, oldOrigin.y, nullptr);
}

void CLayerControlGroup::AddChild(ILayerControl* child) {
    if (!child) return;
    child->SetParent(this);
    m_children.push_back(child);
    m_index.emplace(child->GetID(), child);
}

void CLayerControlGroup::ForgetMouseReferences(ILayerControl* child) {
    CLayerControlGroup* root = GetRootView();
    if (!root) return;
    // A removed group takes its children with it: a reference into its subtree goes too.
    auto within = [child](ILayerControl* control) {
        for (ILayerControl* c = control; c; c = c->GetParent())
            if (c == child) return true;
        return false;
    };
    if (within(root->GetHoverChild())) root->SetHoverChild(nullptr);
    if (within(root->GetPressedChild())) root->SetPressedChild(nullptr);
    if (within(root->GetFocusChild())) root->SetFocusChild(nullptr);
}

void CLayerControlGroup::RemoveChild(ILayerControl* child, BOOL destroy, BOOL redraw) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    ForgetMouseReferences(child);
    m_children.erase(it);
    auto indexed = m_index.find(child->GetID());
    if (indexed != m_index.end() && indexed->second == child) {
        m_index.erase(indexed);
        // A later child with the same id becomes the one found by it.
        for (ILayerControl* other : m_children)
            if (other->GetID() == child->GetID()) {
                m_index.emplace(other->GetID(), other);
                break;
            }
    }
    if (destroy) {
        child->OnDestroy();
        child->Release();
    }
    if (redraw) InvalidateAll();
}

void CLayerControlGroup::RemoveChildByID(int id, BOOL destroy, BOOL redraw) {
    if (ILayerControl* child = FindChild(id)) RemoveChild(child, destroy, redraw);
}

void CLayerControlGroup::RemoveAllChildren(BOOL redraw) {
    for (ILayerControl* child : m_children) ForgetMouseReferences(child);
    std::vector<ILayerControl*> children;
    children.swap(m_children);
    m_index.clear();
    for (ILayerControl* child : children) {
        child->OnDestroy();
        child->Release();
    }
    if (redraw) InvalidateAll();
}

ILayerControl* CLayerControlGroup::FindChild(int id) {
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : it->second;
}

ILayerControl* CLayerControlGroup::ChildFromPoint(int x, int y) {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        ILayerControl* child = *it;
        if (!IsOnCurrentPage(child) || !child->IsVisible() || !child->HitTest(x, y)) continue;
        if (child->GetKind() == kKindGroup) return static_cast<CLayerControlGroup*>(child)->ChildFromPoint(x, y);
        return child;
    }
    return nullptr;
}

void CLayerControlGroup::DrawGroupBackground(HDC hdc) {
    if (m_bkColor != kNoColor) FillRectAlpha(hdc, m_rect, m_bkColor, 254);
}

CLayerControlGroup* CLayerControlGroup::GetRootView() {
    ILayerControl* control = this;
    while (control && control->GetKind() != kKindRootView) control = control->GetParent();
    return static_cast<CLayerControlGroup*>(control);
}

void CLayerControlGroup::SetBkColor(COLORREF color, BOOL redraw) {
    if (m_bkColor == color) return;
    m_bkColor = color;
    if (redraw) InvalidateAll();
}

// Root view.

POINT CLayerControlRootView::ToLocal(ILayerControl* child, int x, int y) {
    POINT pt = {x, y};
    child->WindowToLocalPoint(&pt);
    return pt;
}

void CLayerControlRootView::RefreshTooltip(ILayerControl* child) {
    if (!m_host) return;
    std::wstring tip = child ? child->GetTooltip() : std::wstring();
    if (child && child->IsTooltipOn() && !tip.empty())
        m_host->ShowTooltip(TRUE, tip);
    else
        m_host->ShowTooltip(FALSE, L"");
}

void CLayerControlRootView::OnMouseMove(UINT flags, int x, int y) {
    ILayerControl* under = ChildFromPoint(x, y);
    if (under != m_hover) {
        if (m_hover) m_hover->OnMouseLeave();
        if (m_host) m_host->ShowTooltip(FALSE, L"");
        if (under) {
            POINT pt = ToLocal(under, x, y);
            under->OnMouseEnter(flags, pt.x, pt.y);
            RefreshTooltip(under);
        }
        m_hover = under;
    } else if (under) {
        POINT pt = ToLocal(under, x, y);
        under->OnMouseMove(flags, pt.x, pt.y);
        RefreshTooltip(under);
    }
}

void CLayerControlRootView::OnMouseLeave() {
    if (m_hover) m_hover->OnMouseLeave();
    // While the window holds the capture the press is still going on: the release completes it.
    bool pressGoingOn = m_pressed && GetCapture() == m_hwnd && m_hwnd;
    if (m_pressed && m_pressed != m_hover && !pressGoingOn) m_pressed->OnMouseLeave();
    m_hover = nullptr;
    if (!pressGoingOn) m_pressed = nullptr;
    if (m_host) m_host->ShowTooltip(FALSE, L"");
}

void CLayerControlRootView::OnLButtonDown(UINT flags, int x, int y, BOOL& handled) {
    ILayerControl* under = ChildFromPoint(x, y);
    if (under && under->IsEnabled()) {
        POINT pt = ToLocal(under, x, y);
        BOOL childHandled = FALSE;
        under->OnLButtonDown(flags, pt.x, pt.y, childHandled);
        m_pressed = under;
    }
    handled = (m_pressed && !m_pressed->IsDragThrough()) ? TRUE : FALSE;
}

void CLayerControlRootView::OnLButtonUp(UINT flags, int x, int y, BOOL& handled) {
    handled = FALSE;
    if (!m_pressed) return;
    ILayerControl* pressed = m_pressed;
    m_pressed = nullptr;
    POINT pt = ToLocal(pressed, x, y);
    pressed->OnLButtonUp(flags, pt.x, pt.y, handled);
}

void CLayerControlRootView::OnLButtonDblClk(UINT flags, int x, int y, BOOL& handled) {
    ILayerControl* under = ChildFromPoint(x, y);
    if (under && under->IsEnabled()) {
        POINT pt = ToLocal(under, x, y);
        BOOL childHandled = FALSE;
        under->OnLButtonDblClk(flags, pt.x, pt.y, childHandled);
        m_pressed = under;
    }
    handled = (m_pressed && !m_pressed->IsDragThrough()) ? TRUE : FALSE;
}

void CLayerControlRootView::OnSetCursor(HWND, UINT, UINT, BOOL& handled) {
    if (m_hover && m_hover->GetCursor()) {
        ::SetCursor(m_hover->GetCursor());
        handled = TRUE;
    } else {
        handled = FALSE;
    }
}
