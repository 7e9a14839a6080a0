#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/scoped_gdi.h"
#include "ui/toolkit/accessible.h"
#include "ui/toolkit/layer_group.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/layer_host.h"
#include "ui/toolkit/window_impl.h"

// A borderless popup whose whole client area is a tree of owner-drawn controls painted over a cached
// background. Two ways to the screen: a double-buffered window (extended style 0) paints on WM_PAINT; a
// layered window (WS_EX_LAYERED) is pushed with UpdateLayeredWindow and per-pixel alpha. Either answers
// WM_PRINTCLIENT from its back buffer, so PrintWindow takes an exact picture of it.
//
// Screen readers see it through WM_GETOBJECT: a client object whose elements are its visible controls
// (ui/toolkit/accessible.h).
class CLayerWindowBase : public CWindowImplBase, public ILayerWindow, private IAccessibleSource {
public:
    static constexpr DWORD kStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MINIMIZEBOX;  // 0x86020000

    explicit CLayerWindowBase(DWORD exStyle);
    ~CLayerWindowBase() override;

    // ILayerWindow
    BOOL GetShowFrames() override { return m_showFrames; }
    void SetShowFrames(BOOL show) override { m_showFrames = show; }
    HWND GetHWND() override { return Handle(); }
    void ShowTooltip(BOOL show, const std::wstring& text) override;
    BOOL SetLayerTimer(UINT id, UINT ms) override;
    BOOL KillLayerTimer(UINT id) override;
    BOOL PostLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void InvalidateLayer(const RECT* rect, BOOL redrawBackground) override;
    void OnAccessibleEvent(DWORD event, ILayerControl* control) override;
    UINT GetDpi() override { return m_dpi; }

    CLayerControlRootView* RootView() { return m_root.get(); }
    bool IsLayered() const { return (m_exStyle & WS_EX_LAYERED) != 0; }
    DWORD ExStyle() const { return m_exStyle; }
    void SetConstantAlpha(BYTE alpha) { m_constantAlpha = alpha; }
    void SetDragByBackground(BOOL drag) { m_dragByBackground = drag; }
    void SetTextAntialiased(BOOL on) { m_antialiasText = on; }
    HWND TooltipWindow() const { return m_tooltip; }
    // A length in 96-DPI pixels at this window's DPI (window sizes and places of the windows' tables).
    int Scaled(int logical) const { return Dpi::Scale(logical, m_dpi); }
    size_t RunningTimerCount() const { return m_timers.size(); }

    // Keyboard. Tab and Shift+Tab move the focus through the focus stops in reading order (top to
    // bottom, then left to right; tops less than kRowTolerance apart make one row), arrows within an
    // arrow group, Space and Enter activate the focused control, Enter without focus the default
    // control, Esc the cancel control. The focused control carries a focus mark; without focus (at
    // start, and after any mouse press) the window looks as it always did.
    ILayerControl* FocusedControl() const;
    // Null clears the focus. A stop with a native window (hosted or linked) passes the keyboard to it.
    void SetFocusedControl(ILayerControl* control);
    // The enabled, visible focus stops in Tab order: reading order, a radio group as one stop, the
    // title band's buttons last.
    std::vector<ILayerControl*> FocusStops();
    // The visible controls (groups not counted) in reading order.
    std::vector<ILayerControl*> VisibleControls();
    // The MSAA child id under which screen readers know `control` (LayerAccessibility::ChildId);
    // CHILDID_SELF for null or a control not shown.
    int AccessibleChildId(ILayerControl* control);
    // What a click does: a control with a native window gets the keyboard, others a press and release.
    void ActivateControl(ILayerControl* control);
    // Enter without focus, or on a check box, a radio button or an edit box, presses the first of these
    // that is shown and enabled (the visually primary button), as in a dialog; Esc presses the cancel
    // control (the close cross).
    void SetDefaultControls(std::vector<int> ids) { m_defaultIds = std::move(ids); }
    void SetCancelControl(int id) { m_cancelId = id; }
    // Arrow keys move the focus among these controls by their places (cards, a set of reasons).
    void AddArrowGroup(std::vector<int> ids) { m_arrowGroups.push_back(std::move(ids)); }
    // Check boxes of which exactly one is chosen (the cards): they read as radio buttons, the group is
    // one Tab stop (its chosen member), and arrows move the focus among them by place and choose.
    void AddRadioGroup(const std::vector<int>& ids);
    // The title band's buttons (minimise, close): last in the Tab order, so that Tab starts in the
    // window's content and Tab then Enter never minimises or closes it.
    void SetCaptionControls(std::vector<int> ids) { m_captionIds = std::move(ids); }
    // The focus on `stop` goes on to the native window `native` (shown when hidden), and keys the
    // native window hands back continue from `stop`: a click area over an edit box that shows itself.
    void LinkNativeWindow(ILayerControl* stop, HWND native) { m_nativeLinks.push_back({stop, native}); }
    // Tab past this window's last stop continues in `next` (an owned form over it), Shift+Tab before
    // the first at its last; Esc without a cancel control goes to `next` too.
    void ChainFocus(HWND next) { m_focusChain = next; }
    // A key a native child (an edit box) hands over (VK_TAB, VK_ESCAPE): the focus continues from the
    // stop of `native` (null: from where it is).
    void OnNativeKey(UINT vk, HWND native);
    // The keyboard focus enters from the window chained before: at the first stop, or the last.
    void EnterFocus(bool last);
    // The toolkit window of `hwnd` on the calling thread, else null.
    static CLayerWindowBase* FromHandle(HWND hwnd) {
        return dynamic_cast<CLayerWindowBase*>(CWindowImplBase::FromHandle(hwnd));
    }

    static constexpr int kRowTolerance = 10;

protected:
    // Creates the window (no title, the toolkit's style, this window's extended style) with the class of
    // `record`; `rect` null: the default rectangle (derived windows place themselves in OnInitLayer).
    HWND CreateLayerWindow(WindowClassRecord& record, HWND parent, const RECT* rect);

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Hooks for derived windows; all empty unless said otherwise.
    virtual void OnInitLayer() {}  // at WM_CREATE, after the root view was sized: build the controls here
    virtual void OnUninitLayer() {}
    virtual void OnLayerSize(int left, int top, int right, int bottom) {}
    virtual void OnLayerTimer(UINT id) {}
    virtual void OnLayerMouseMove(UINT flags, int x, int y) {}
    virtual void OnLayerMouseHover(UINT flags, int x, int y) {}
    virtual void OnLayerMouseLeave() {}
    virtual void OnLayerLButtonDown(UINT flags, int x, int y) {}
    virtual void OnLayerLButtonUp(UINT flags, int x, int y) {}
    virtual void OnLayerLButtonDblClk(UINT flags, int x, int y) {}
    virtual void OnLayerRButtonDown(UINT flags, int x, int y) {}
    virtual void OnLayerRButtonUp(UINT flags, int x, int y) {}
    virtual void OnLayerNcHitTest(int x, int y) {}
    // Only when the background cache is stale. The default fills with 0x00FF00 at alpha 254.
    virtual void DrawLayerBackground(HDC hdc, const RECT& client);
    virtual void OnLayerPrePaint(HDC hdc, const RECT& client) {}
    virtual void DrawLayerControls(HDC hdc, const RECT& client);
    virtual void OnLayerPostPaint(HDC hdc, const RECT& client) {}
    virtual void TrackLayerMouse();
    // After the controls and native children followed a new DPI, before the window takes its new rectangle.
    virtual void OnLayerDpiChanged(UINT dpi) {}

private:
    void OnCreate();
    void OnDestroy();
    LRESULT OnNcHitTest(LPARAM lParam);
    void OnPaint(HDC target);
    void OnPrintClient(HDC target);
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // Serves the pending repaint, if any (WM_LAYER_INVALIDATE).
    void OnLayerInvalidate();
    void RelayToTooltip(UINT msg, WPARAM wParam, LPARAM lParam);
    void UpdateCaptionPress(bool down, bool& pressed, bool& released, WPARAM button);
    // The surface of the client size; false when it cannot be made. `fresh` tells that it holds nothing yet.
    bool EnsureSurface(bool* fresh);
    void Render(HDC dc);
    bool MakeTooltip();
    void FillToolInfo(void* info);
    // Keyboard focus (layer_focus.cpp).
    bool OnKey(UINT vk);
    void MoveFocus(int step);
    bool MoveFocusByArrow(UINT vk);
    // The enabled, visible focus stops in reading order, every member of a radio group included.
    std::vector<ILayerControl*> FocusableControls();
    const std::vector<int>* ArrowGroupOf(ILayerControl* control);
    bool IsRadioGroup(const std::vector<int>& group) const;
    bool IsCaption(ILayerControl* control) const;
    CLayerWindowBase* ChainedWindow();
    HWND NativeWindowOf(ILayerControl* stop);
    // WM_SETFOCUS: the window has the keyboard again; the edit box that is the focused control gets it.
    void OnKeysBack();
    // Gives the keyboard to a hosted edit box; one that hid itself while empty comes back, as a click on
    // its place brings it.
    static void GiveKeysTo(HWND native);
    ILayerControl* ControlById(const std::vector<int>& ids);
    RECT FocusMarkRect(ILayerControl* control);
    COLORREF FocusMarkColor(const RECT& outer);
    void InvalidateFocusMark(ILayerControl* control);
    void DrawFocusMark(HDC dc);
    // Where a mark stands in the picture that is no longer wanted there (its control hid, was disabled
    // or moved); empty when none.
    RECT StaleFocusMark();
    // IAccessibleSource
    HWND AccessibleWindow() override { return Handle(); }
    CLayerControlGroup* AccessibleRoot() override { return m_root.get(); }
    ILayerControl* AccessibleFocus() override { return FocusedControl(); }

    DWORD m_exStyle;
    BOOL m_showFrames = FALSE;
    ScopedBitmap m_surface;
    ScopedBitmap m_background;
    BOOL m_backgroundStale = TRUE;
    // The repaint asked for and not yet served: requests merge here until WM_LAYER_INVALIDATE comes.
    struct PendingRepaint {
        bool pending = false;
        bool whole = false;
        RECT rect = {};
    } m_repaint;
    int m_constantAlpha = 255;
    BOOL m_mouseOutside = TRUE;
    std::unique_ptr<CLayerControlRootView> m_root;
    std::map<UINT, int> m_timers;
    HWND m_tooltip = nullptr;
    std::wstring m_tooltipText;
    bool m_leftPressed = false, m_leftReleased = false, m_rightPressed = false, m_rightReleased = false;
    BOOL m_dragByBackground = TRUE;
    BOOL m_antialiasText = FALSE;
    std::vector<int> m_defaultIds;
    int m_cancelId = 0;
    std::vector<std::vector<int>> m_arrowGroups;
    std::vector<std::vector<int>> m_radioGroups;  // also in m_arrowGroups
    std::vector<int> m_captionIds;
    struct NativeLink {
        ILayerControl* stop;
        HWND native;
    };
    std::vector<NativeLink> m_nativeLinks;
    HWND m_focusChain = nullptr;
    COLORREF m_focusMarkColor = 0;
    RECT m_focusMarkDrawn = {};  // where the last render drew the mark; empty: none drawn
    CAccessibleHost m_accessible;
    UINT m_dpi = Dpi::kDesign;
};

// Binds a window class (its own generated "ATL:%p" name, or T::WndClassName() when T gives one) and an
// extended style to a derived window T.
template <typename T, DWORD TExStyle = 0>
class CLayerWindowImpl : public CLayerWindowBase {
public:
    CLayerWindowImpl() : CLayerWindowBase(TExStyle) {}
    static const wchar_t* WndClassName() { return nullptr; }

    HWND CreateLayer(HWND parent = nullptr, const RECT* rect = nullptr) {
        return CreateLayerWindow(ClassRecord(), parent, rect);
    }

protected:
    static WindowClassRecord& ClassRecord() {
        static WindowClassRecord record{T::WndClassName()};
        return record;
    }
};
