#pragma once
#include <windows.h>

#include <vector>

class CLayerControlGroup;
class ILayerControl;
class CLayerAccessible;

// What the accessible object of a toolkit window asks its window (UI thread only).
class IAccessibleSource {
public:
    virtual HWND AccessibleWindow() = 0;
    virtual CLayerControlGroup* AccessibleRoot() = 0;
    // The control that has the keyboard focus inside the window, or null.
    virtual ILayerControl* AccessibleFocus() = 0;

protected:
    ~IAccessibleSource() = default;
};

// One element a screen reader sees inside a toolkit window: a drawn control, or a native child window
// (an edit box) placed over the drawing.
struct AccessibleItem {
    ILayerControl* control = nullptr;
    HWND window = nullptr;
};

namespace LayerAccessibility {

// The window's elements in reading order: every visible control of the tree on its group's current page
// below visible groups and not covered by a shown overlay (groups themselves are containers, not
// elements; texts without words are left out), depth first; each visible
// native child window comes right after the last control it lies on (its top-left corner inside the
// control), or last when it lies on none.
std::vector<AccessibleItem> Items(HWND hwnd, CLayerControlGroup* root);

// The MSAA child id of `control` (1-based index in Items); 0 when it is not listed (hidden, removed).
// Every child id of the toolkit comes from here.
int ChildId(HWND hwnd, CLayerControlGroup* root, ILayerControl* control);

// NotifyWinEvent for a listed control of the window's client object; nothing when it is not listed.
void RaiseEvent(DWORD event, HWND hwnd, CLayerControlGroup* root, ILayerControl* control);

}  // namespace LayerAccessibility

// Owned by a toolkit window: answers WM_GETOBJECT with the window's accessible object and sends the
// controls' WinEvents, value changes at most a few a second.
class CAccessibleHost {
public:
    // The toolkit's own timer id on the window for delayed value events (no control uses ids this high).
    static constexpr UINT_PTR kEventTimer = 0x3403;
    static constexpr DWORD kValueEventGapMs = 250;

    CAccessibleHost() = default;
    ~CAccessibleHost();
    CAccessibleHost(const CAccessibleHost&) = delete;
    CAccessibleHost& operator=(const CAccessibleHost&) = delete;

    // WM_GETOBJECT: true with `result` set for OBJID_CLIENT; false for other objects (the default
    // procedure answers those).
    bool AnswerGetObject(IAccessibleSource* source, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A control's state or value changed.
    void ControlChanged(IAccessibleSource* source, DWORD event, ILayerControl* control);
    // A control or a group was shown (EVENT_OBJECT_SHOW) or is about to be hidden (EVENT_OBJECT_HIDE).
    void AnnounceVisibility(IAccessibleSource* source, DWORD event, ILayerControl* control);
    // kEventTimer fired: the value events held back are sent.
    void OnEventTimer(IAccessibleSource* source);
    // The window is being destroyed: clients still holding its object get CO_E_OBJNOTCONNECTED.
    void Disconnect(IAccessibleSource* source);

private:
    CLayerAccessible* m_object = nullptr;         // one reference, held until Disconnect
    std::vector<ILayerControl*> m_pendingValues;  // compared with the tree before use, never dereferenced
    DWORD m_lastValueEvent = 0;
    bool m_valueSent = false;
    bool m_timerSet = false;
};
