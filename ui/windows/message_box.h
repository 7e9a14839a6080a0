#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/scoped_gdi.h"
#include "ui/toolkit/accessible.h"
#include "ui/toolkit/layer_group.h"
#include "ui/toolkit/layer_host.h"

// While set (silent runs), every message box returns -1 at once instead of showing.
void SetMessageBoxesSuppressed(bool suppressed);
bool MessageBoxesSuppressed();

// The skinned modal message box (dialog resource 249) owned by the active window. `type` & 0xF:
// MB_OK, MB_OKCANCEL or MB_YESNO (other types show only the close cross). Returns the pressed
// button's IDOK/IDCANCEL/IDYES/IDNO, IDCLOSE (8) for the close cross or WM_CLOSE, and -1 when boxes
// are suppressed or the dialog cannot be made.
int ShowMessageBox(const std::wstring& text, UINT type);

// One message box on the stack of ShowMessageBox: a dialog that hosts a control tree and paints it
// through a memory surface.
class CMessageBox : public ILayerWindow, private IAccessibleSource {
public:
    static constexpr int kWidth = 542;
    static constexpr int kHeight = 255;
    static constexpr int kDialogId = 249;
    static constexpr int kCloseId = 1000;

    CMessageBox(const std::wstring& text, UINT type);
    ~CMessageBox();
    CMessageBox(const CMessageBox&) = delete;
    CMessageBox& operator=(const CMessageBox&) = delete;

    int DoModal();

    // ILayerWindow
    BOOL GetShowFrames() override { return FALSE; }
    void SetShowFrames(BOOL) override {}
    HWND GetHWND() override { return m_hwnd; }
    void ShowTooltip(BOOL, const std::wstring&) override {}
    BOOL SetLayerTimer(UINT, UINT) override { return TRUE; }
    BOOL KillLayerTimer(UINT) override { return TRUE; }
    BOOL PostLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void InvalidateLayer(const RECT* rect, BOOL redrawBackground) override;
    void OnAccessibleEvent(DWORD event, ILayerControl* control) override;
    UINT GetDpi() override { return m_dpi; }

private:
    // IAccessibleSource
    HWND AccessibleWindow() override { return m_hwnd; }
    CLayerControlGroup* AccessibleRoot() override { return m_root.get(); }
    ILayerControl* AccessibleFocus() override { return m_focus; }

    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void BuildControls();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // Keys, as in a system message box: Tab and Shift+Tab move the focus among the buttons (the close
    // cross last), Space presses the focused one, Enter the focused one or the primary, Esc the cross.
    bool OnKey(UINT vk, LPARAM flags);
    // The buttons in Tab order: secondary, primary, the close cross.
    std::vector<ILayerControl*> FocusOrder();
    void SetFocusedButton(ILayerControl* button);
    void OnCommand(int id);
    // The surface of m_size, made anew; false when it cannot be made.
    bool MakeSurface();
    void ReleaseSurface();

    HWND m_hwnd = nullptr;
    std::unique_ptr<CLayerControlRootView> m_root;
    // The picture the dialog shows: both valid or both invalid, the bitmap selected into the DC.
    ScopedMemoryDc m_surfaceDc;
    ScopedBitmap m_surface;
    ScopedSelectObject m_surfaceSelection;  // after both: undone before either goes
    BOOL m_mouseOutside = TRUE;
    UINT m_dpi = 96;
    SIZE m_size = {kWidth, kHeight};  // at m_dpi
    int m_type;
    int m_primaryResult = 0;
    int m_secondaryResult = 0;
    std::wstring m_text;
    CAccessibleHost m_accessible;
    ILayerControl* m_focus = nullptr;  // a control of m_root, or null
    bool m_focusMarked = false;        // the mark shows once a key was used, until the next click
};
