// The keyboard side of CLayerWindowBase: focus stops in reading order, the keys that move and use the
// focus, and the focus mark.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_host_ctrl.h"
#include "ui/toolkit/layer_window.h"

namespace {

constexpr COLORREF kAccent = 0xE87F1F;  // the skin's blue (#1f7fe8)
constexpr COLORREF kOnAccent = 0xFFFFFF;
constexpr int kMarkGap = 1;    // background pixels between the control and its mark
constexpr int kMarkWidth = 2;  // the mark's thickness

struct Placed {
    ILayerControl* control;
    RECT rect;  // window coordinates
};

RECT WindowRectOf(ILayerControl* control) {
    RECT rect = control->GetRect();
    control->LocalToWindowRect(&rect);
    return rect;
}

// Every control shown now and not covered by an overlay, groups left out, in tree order.
void CollectShown(CLayerControlGroup* group, std::vector<Placed>* out) {
    const std::vector<ILayerControl*>& children = group->Children();
    for (size_t i = group->FirstUncoveredChild(); i < children.size(); ++i) {
        ILayerControl* child = children[i];
        if (!group->IsOnCurrentPage(child) || !child->IsVisible()) continue;
        if (child->GetKind() == kKindGroup)
            CollectShown(static_cast<CLayerControlGroup*>(child), out);
        else
            out->push_back({child, WindowRectOf(child)});
    }
}

// Top to bottom; controls whose tops are less than the row tolerance below a row's first one belong
// to that row and read left to right (a close cross a few pixels above its minimise button, a field
// beside a button that stands a little higher).
void SortReadingOrder(std::vector<Placed>* items) {
    std::stable_sort(items->begin(), items->end(), [](const Placed& a, const Placed& b) {
        return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
    });
    auto rowStart = items->begin();
    while (rowStart != items->end()) {
        const LONG rowTop = rowStart->rect.top;
        auto rowEnd = std::find_if(rowStart, items->end(), [rowTop](const Placed& p) {
            return p.rect.top - rowTop >= CLayerWindowBase::kRowTolerance;
        });
        std::stable_sort(rowStart, rowEnd, [](const Placed& a, const Placed& b) { return a.rect.left < b.rect.left; });
        rowStart = rowEnd;
    }
}

// How many of `stops` (in reading order) come before a control at `place`.
int StopsBefore(const std::vector<ILayerControl*>& stops, const RECT& place) {
    int count = 0;
    for (ILayerControl* stop : stops) {
        const RECT r = WindowRectOf(stop);
        const bool sameRow = std::abs(r.top - place.top) < CLayerWindowBase::kRowTolerance;
        if (sameRow ? r.left < place.left : r.top < place.top) ++count;
    }
    return count;
}

bool IsFocusable(ILayerControl* control) {
    if (!control->IsEnabled() || !static_cast<CLayerControlBase*>(control)->IsTabStop()) return false;
    switch (control->GetKind()) {
        case kKindButton:
        case kKindCheckbox:
            return true;
        case kKindHost:
            return static_cast<CLayerCtrl*>(control)->Hosted() != nullptr;
        case kKindLabel:
        case kKindImage:
            return control->IsClickable() != FALSE;
        default:
            return false;
    }
}

bool Contains(const std::vector<ILayerControl*>& list, ILayerControl* control) {
    return control && std::find(list.begin(), list.end(), control) != list.end();
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

bool IsDark(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const bool blue = b > 150 && r < 120;
    return blue || (r * 299 + g * 587 + b * 114) / 1000 < 110;
}

}  // namespace

ILayerControl* CLayerWindowBase::FocusedControl() const { return m_root->GetFocusChild(); }

std::vector<ILayerControl*> CLayerWindowBase::VisibleControls() {
    std::vector<Placed> placed;
    if (m_root->IsVisible()) CollectShown(m_root.get(), &placed);
    SortReadingOrder(&placed);
    std::vector<ILayerControl*> controls;
    for (const Placed& p : placed) controls.push_back(p.control);
    return controls;
}

std::vector<ILayerControl*> CLayerWindowBase::FocusableControls() {
    std::vector<ILayerControl*> stops = VisibleControls();
    stops.erase(std::remove_if(stops.begin(), stops.end(), [](ILayerControl* c) { return !IsFocusable(c); }),
                stops.end());
    return stops;
}

std::vector<ILayerControl*> CLayerWindowBase::FocusStops() {
    std::vector<ILayerControl*> stops = FocusableControls();
    ILayerControl* focus = m_root->GetFocusChild();
    // A radio group is one stop, where the focus would land in a dialog: the focused member, else the
    // chosen one, else the first.
    for (const std::vector<int>& group : m_radioGroups) {
        auto member = [&group](ILayerControl* c) {
            return std::find(group.begin(), group.end(), c->GetID()) != group.end();
        };
        ILayerControl* keep = nullptr;
        for (ILayerControl* c : stops)
            if (member(c) && c == focus) keep = c;
        for (ILayerControl* c : stops)
            if (!keep && member(c) && c->GetKind() == kKindCheckbox && static_cast<CLayerCheckboxCtrl*>(c)->GetCheck())
                keep = c;
        for (ILayerControl* c : stops)
            if (!keep && member(c)) keep = c;
        stops.erase(
            std::remove_if(stops.begin(), stops.end(), [&](ILayerControl* c) { return member(c) && c != keep; }),
            stops.end());
    }
    std::stable_partition(stops.begin(), stops.end(), [this](ILayerControl* c) { return !IsCaption(c); });
    return stops;
}

bool CLayerWindowBase::IsCaption(ILayerControl* control) const {
    return std::find(m_captionIds.begin(), m_captionIds.end(), control->GetID()) != m_captionIds.end();
}

void CLayerWindowBase::AddRadioGroup(const std::vector<int>& ids) {
    m_arrowGroups.push_back(ids);
    m_radioGroups.push_back(ids);
    for (int id : ids) {
        ILayerControl* control = m_root->FindChild(id);
        if (control && control->GetKind() == kKindCheckbox) static_cast<CLayerCheckboxCtrl*>(control)->SetRadio(TRUE);
    }
}

const std::vector<int>* CLayerWindowBase::ArrowGroupOf(ILayerControl* control) {
    for (const std::vector<int>& g : m_arrowGroups)
        if (control && std::find(g.begin(), g.end(), control->GetID()) != g.end()) return &g;
    return nullptr;
}

bool CLayerWindowBase::IsRadioGroup(const std::vector<int>& group) const {
    return std::find(m_radioGroups.begin(), m_radioGroups.end(), group) != m_radioGroups.end();
}

HWND CLayerWindowBase::NativeWindowOf(ILayerControl* stop) {
    if (!stop) return nullptr;
    if (stop->GetKind() == kKindHost) return static_cast<CLayerCtrl*>(stop)->Hosted();
    for (const NativeLink& link : m_nativeLinks)
        if (link.stop == stop) return link.native;
    return nullptr;
}

void CLayerWindowBase::OnKeysBack() {
    ILayerControl* control = m_root->GetFocusChild();
    if (!control || !control->IsVisible() || !control->IsEnabled()) return;
    if (HWND native = NativeWindowOf(control); native && IsWindow(native)) GiveKeysTo(native);
}

void CLayerWindowBase::GiveKeysTo(HWND native) {
    if (!IsWindowVisible(native)) ShowWindow(native, SW_SHOWNA);
    SetFocus(native);
}

void CLayerWindowBase::SetFocusedControl(ILayerControl* control) {
    ILayerControl* old = m_root->GetFocusChild();
    // Recorded first: the WM_SETFOCUS that the calls below send to this window reads it.
    m_root->SetFocusChild(control);
    HWND native = NativeWindowOf(control);
    if (native && IsWindow(native)) {
        GiveKeysTo(native);
    } else if (HWND focus = GetFocus(); control && focus && IsChild(Handle(), focus)) {
        // Keys go to this window again, not to the edit box the focus left. (Clearing the focus leaves
        // the keyboard where it is: a press in an edit box clears it on the way to that box.)
        SetFocus(Handle());
    }
    if (control == old) return;
    if (control) m_focusMarkColor = FocusMarkColor(FocusMarkRect(control));
    InvalidateFocusMark(old);
    InvalidateFocusMark(control);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, AccessibleChildId(control));
}

void CLayerWindowBase::ActivateControl(ILayerControl* control) {
    if (!control || !control->IsEnabled() || !control->IsVisible()) return;
    if (NativeWindowOf(control)) {
        SetFocusedControl(control);
        return;
    }
    // The control's own press and release: the same frames, toggles and command as a click.
    RECT rect = control->GetRect();
    POINT at = Centre(rect);
    BOOL handled = FALSE;
    control->OnLButtonDown(0, at.x, at.y, handled);
    control->OnLButtonUp(0, at.x, at.y, handled);
}

ILayerControl* CLayerWindowBase::ControlById(const std::vector<int>& ids) {
    std::vector<ILayerControl*> shown = VisibleControls();
    for (int id : ids)
        for (ILayerControl* control : shown)
            if (control->GetID() == id && control->IsEnabled()) return control;
    return nullptr;
}

bool CLayerWindowBase::OnKey(UINT vk) {
    std::vector<ILayerControl*> stops = FocusStops();
    ILayerControl* focus = m_root->GetFocusChild();
    if (!Contains(stops, focus)) focus = nullptr;  // hidden or disabled since it got the focus
    switch (vk) {
        case VK_TAB:
            MoveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            return MoveFocusByArrow(vk);
        case VK_SPACE:
            if (!focus) return false;
            ActivateControl(focus);
            return true;
        case VK_RETURN: {
            // As in a dialog: Enter presses a focused button or link; on a choice (a check box, a card)
            // or an edit box it presses the default button, which the choice only prepares.
            const bool onChoice = focus && (focus->GetKind() == kKindCheckbox || NativeWindowOf(focus));
            ILayerControl* target = focus && !onChoice ? focus : ControlById(m_defaultIds);
            if (!target && onChoice && !NativeWindowOf(focus)) target = focus;
            if (!target) return false;
            ActivateControl(target);
            return true;
        }
        case VK_ESCAPE:
            if (ILayerControl* cancel = m_cancelId ? ControlById({m_cancelId}) : nullptr) {
                ActivateControl(cancel);
                return true;
            }
            if (CLayerWindowBase* next = ChainedWindow()) {
                next->OnNativeKey(VK_ESCAPE, nullptr);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void CLayerWindowBase::MoveFocus(int step) {
    std::vector<ILayerControl*> stops = FocusStops();
    ILayerControl* focus = m_root->GetFocusChild();
    auto it = std::find(stops.begin(), stops.end(), focus);
    int index;
    if (it != stops.end()) {
        index = static_cast<int>(it - stops.begin()) + step;
    } else if (focus) {
        // The focused control went out of sight (a button hidden by its own command): the focus goes
        // on from its place, to the stop after it or before it.
        const int before = StopsBefore(stops, WindowRectOf(focus));
        index = step > 0 ? before : before - 1;
    } else {
        index = step > 0 ? 0 : static_cast<int>(stops.size()) - 1;
    }
    // Forward from the content onto the title band's buttons, the window chained after this one (a form
    // over a tip) comes first: the title band is the end of the round.
    const bool intoCaption = step > 0 && index >= 0 && index < static_cast<int>(stops.size()) &&
                             IsCaption(stops[static_cast<size_t>(index)]) && !(focus && IsCaption(focus));
    const bool pastTheEnd = index < 0 || index >= static_cast<int>(stops.size());
    if (intoCaption || pastTheEnd) {
        if (CLayerWindowBase* next = ChainedWindow()) {
            SetFocusedControl(nullptr);
            next->EnterFocus(step < 0);
            return;
        }
    }
    if (pastTheEnd) {
        if (stops.empty()) return;
        index = index < 0 ? static_cast<int>(stops.size()) - 1 : 0;
    }
    SetFocusedControl(stops[static_cast<size_t>(index)]);
}

// The nearest member of the focused control's arrow group in the arrow's direction (by distance along
// it, then across it); at the edge of a group of check boxes the next (Right, Down) or previous (Left,
// Up) member in reading order, wrapping, so every member is reached from every other. A radio group
// stops at its edge, and the member reached is chosen.
bool CLayerWindowBase::MoveFocusByArrow(UINT vk) {
    ILayerControl* focus = m_root->GetFocusChild();
    if (!Contains(FocusStops(), focus)) return false;
    const std::vector<int>* group = ArrowGroupOf(focus);
    if (!group) return false;
    const bool radio = IsRadioGroup(*group);
    std::vector<ILayerControl*> members;
    for (ILayerControl* stop : FocusableControls())
        if (std::find(group->begin(), group->end(), stop->GetID()) != group->end()) members.push_back(stop);

    const POINT from = Centre(WindowRectOf(focus));
    const int dx = vk == VK_RIGHT ? 1 : vk == VK_LEFT ? -1 : 0;
    const int dy = vk == VK_DOWN ? 1 : vk == VK_UP ? -1 : 0;
    ILayerControl* best = nullptr;
    long bestAlong = LONG_MAX, bestAcross = LONG_MAX;
    for (ILayerControl* member : members) {
        if (member == focus) continue;
        const POINT to = Centre(WindowRectOf(member));
        const long along = (to.x - from.x) * dx + (to.y - from.y) * dy;
        const long across = std::labs(dx ? to.y - from.y : to.x - from.x);
        // Across the arrow the member must overlap the row (or column) of the focus.
        RECT r = WindowRectOf(focus);
        const long reach = dx ? (r.bottom - r.top) / 2 : (r.right - r.left) / 2;
        if (along <= 0 || across > reach) continue;
        if (along < bestAlong || (along == bestAlong && across < bestAcross)) {
            best = member;
            bestAlong = along;
            bestAcross = across;
        }
    }
    if (!best && members.size() > 1 && !radio) {
        auto it = std::find(members.begin(), members.end(), focus);
        const int step = (dx + dy) > 0 ? 1 : -1;
        const int count = static_cast<int>(members.size());
        best = members[static_cast<size_t>(((it - members.begin()) + step + count) % count)];
    }
    if (!best) return true;  // a radio group's edge: the focus stays, as in a grid
    SetFocusedControl(best);
    if (radio) ActivateControl(best);  // moving within radio buttons chooses
    return true;
}

void CLayerWindowBase::EnterFocus(bool last) {
    std::vector<ILayerControl*> stops = FocusStops();
    if (stops.empty()) return;
    SetForegroundWindow(Handle());
    SetFocusedControl(last ? stops.back() : stops.front());
}

// The visible window chained after this one, when it is a toolkit window of this thread.
CLayerWindowBase* CLayerWindowBase::ChainedWindow() {
    if (!m_focusChain || !IsWindowVisible(m_focusChain)) return nullptr;
    return FromHandle(m_focusChain);
}

// A key an edit box handed over: the focus continues from the stop of that edit box.
void CLayerWindowBase::OnNativeKey(UINT vk, HWND native) {
    for (ILayerControl* stop : FocusStops())
        if (native && NativeWindowOf(stop) == native) m_root->SetFocusChild(stop);
    OnKey(vk);
}

RECT CLayerWindowBase::FocusMarkRect(ILayerControl* control) {
    // Gap and thickness follow the DPI: a mark as thin at 192 DPI as at 96 is hard to see.
    RECT rect = WindowRectOf(control);
    const int reach = Scaled(kMarkGap) + Scaled(kMarkWidth);
    InflateRect(&rect, reach, reach);
    return rect;
}

void CLayerWindowBase::InvalidateFocusMark(ILayerControl* control) {
    if (!control) return;
    const RECT mark = FocusMarkRect(control);
    InvalidateLayer(&mark, FALSE);
}

// White where the mark would stand on the blue title band (or anything dark), else the skin's blue,
// judged from the window's last picture at the middle of the mark's four edges.
COLORREF CLayerWindowBase::FocusMarkColor(const RECT& outer) {
    ScopedMemoryDc dc(m_surface.IsValid() ? CreateCompatibleDC(nullptr) : nullptr);
    if (!dc.IsValid()) return kAccent;
    ScopedSelectObject selection(dc.Get(), m_surface.Get());
    const POINT centre = Centre(outer);
    const POINT samples[] = {
        {outer.left, centre.y}, {outer.right - 1, centre.y}, {centre.x, outer.top}, {centre.x, outer.bottom - 1}};
    int dark = 0;
    for (const POINT& p : samples) {
        COLORREF c = GetPixel(dc.Get(), p.x, p.y);
        if (c != CLR_INVALID && IsDark(c)) ++dark;
    }
    return dark > 2 ? kOnAccent : kAccent;
}

// A two-pixel outline one pixel outside the focused control (at 96 DPI; both scale with the DPI).
void CLayerWindowBase::DrawFocusMark(HDC dc) {
    m_focusMarkDrawn = RECT{};
    ILayerControl* focus = m_root->GetFocusChild();
    if (!focus || !Contains(FocusStops(), focus)) return;
    const RECT outer = FocusMarkRect(focus);
    m_focusMarkDrawn = outer;
    DrawFocusRing(dc, outer, Scaled(kMarkWidth), m_focusMarkColor);
}

// The mark stands outside its control, so what a control repaints when it hides or is disabled (by a
// timer, a page that closes: not only by the user's keys) leaves the mark's ring behind.
RECT CLayerWindowBase::StaleFocusMark() {
    if (IsRectEmpty(&m_focusMarkDrawn)) return RECT{};
    ILayerControl* focus = m_root->GetFocusChild();
    if (focus && Contains(FocusStops(), focus)) {
        const RECT wanted = FocusMarkRect(focus);
        if (EqualRect(&wanted, &m_focusMarkDrawn)) return RECT{};
    }
    return m_focusMarkDrawn;
}
