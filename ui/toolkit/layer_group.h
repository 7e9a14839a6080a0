#pragma once
#include <map>
#include <vector>

#include "ui/toolkit/layer_control.h"

// A control that holds children in drawing order (first drawn first, last on top) and owns them.
class CLayerControlGroup : public CLayerControlBase {
public:
    CLayerControlGroup() : CLayerControlBase(kKindGroup) {}
    ~CLayerControlGroup() override;

    void SetPage(int page, BOOL redraw) override;
    void SetVisible(BOOL visible, BOOL redraw) override;
    void OnDestroy() override;
    void OnRectChanged(int left, int top, int right, int bottom) override;
    void OnTimer(UINT id) override;
    void Draw(HDC hdc) override;
    void OnDpiChanged(UINT dpi) override;

    // Adopts `child` on top; a duplicated id stays indexed to the first child that used it.
    virtual void AddChild(ILayerControl* child);
    virtual void RemoveChild(ILayerControl* child, BOOL destroy, BOOL redraw);
    virtual void RemoveChildByID(int id, BOOL destroy, BOOL redraw);
    virtual void RemoveAllChildren(BOOL redraw);
    // A direct child by id, or null.
    virtual ILayerControl* FindChild(int id);
    // The topmost control on the current page under a window point; a nested group answers with its own
    // children (null over its empty area), never with itself.
    virtual ILayerControl* ChildFromPoint(int x, int y);
    virtual ILayerControl* GetHoverChild() { return nullptr; }
    virtual void SetHoverChild(ILayerControl*) {}
    virtual ILayerControl* GetPressedChild() { return nullptr; }
    virtual void SetPressedChild(ILayerControl*) {}
    virtual ILayerControl* GetFocusChild() { return nullptr; }
    virtual void SetFocusChild(ILayerControl*) {}
    virtual void InvalidateAll() { Invalidate(nullptr); }
    virtual void GroupReserved() {}
    virtual void DrawGroupBackground(HDC hdc);
    virtual CLayerControlGroup* GetRootView();

    void SetBkColor(COLORREF color, BOOL redraw);
    const std::vector<ILayerControl*>& Children() const { return m_children; }
    // Whether `child` is on this group's current page.
    bool IsOnCurrentPage(ILayerControl* child) const;
    // Shows or hides the native windows hosted below this group as their place in the tree decides.
    void ApplyHostedWindows(bool ancestorsShown);
    // An overlay is a page laid over its siblings, as a modal dialog over its owner: while it is shown,
    // the children it covers (those before it) leave the Tab order and the screen readers' view.
    void SetOverlay(BOOL overlay) { m_overlay = overlay; }
    BOOL IsOverlay() const { return m_overlay; }
    // The index of the first child not covered by a shown overlay (0 when none is shown).
    size_t FirstUncoveredChild() const;

protected:
    explicit CLayerControlGroup(int kind) : CLayerControlBase(kind) {}

private:
    // Drops the root view's hover, press and focus references into the subtree of `child`.
    void ForgetMouseReferences(ILayerControl* child);

    std::vector<ILayerControl*> m_children;
    std::map<int, ILayerControl*> m_index;
    COLORREF m_bkColor = kNoColor;
    BOOL m_overlay = FALSE;
};

// The root of one window's control tree: routes the window's mouse messages to the control under the
// cursor, keeping the hovered and the pressed control.
class CLayerControlRootView : public CLayerControlGroup {
public:
    CLayerControlRootView() : CLayerControlGroup(kKindRootView) {}

    ILayerControl* GetParent() override { return nullptr; }
    void SetParent(ILayerControl*) override {}
    void OnSetCursor(HWND hwnd, UINT hitTest, UINT mouseMsg, BOOL& handled) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnMouseEnter(UINT, int, int) override {}
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, int x, int y, BOOL& handled) override;
    void OnLButtonUp(UINT flags, int x, int y, BOOL& handled) override;
    void OnLButtonDblClk(UINT flags, int x, int y, BOOL& handled) override;
    void OnRButtonDown(UINT, int, int, BOOL& handled) override { handled = FALSE; }
    void OnRButtonUp(UINT, int, int, BOOL& handled) override { handled = FALSE; }

    ILayerControl* GetHoverChild() override { return m_hover; }
    void SetHoverChild(ILayerControl* child) override { m_hover = child; }
    ILayerControl* GetPressedChild() override { return m_pressed; }
    void SetPressedChild(ILayerControl* child) override { m_pressed = child; }
    // The keyboard focus; the window moves it (CLayerWindowBase::SetFocusedControl).
    ILayerControl* GetFocusChild() override { return m_focus; }
    void SetFocusChild(ILayerControl* child) override { m_focus = child; }
    CLayerControlGroup* GetRootView() override { return this; }

private:
    void RefreshTooltip(ILayerControl* child);
    static POINT ToLocal(ILayerControl* child, int x, int y);

    ILayerControl* m_hover = nullptr;
    ILayerControl* m_pressed = nullptr;
    ILayerControl* m_focus = nullptr;
};
