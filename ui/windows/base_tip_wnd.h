#pragma once
#include <windows.h>

#include <string>
#include <utility>

#include "ui/toolkit/layer_step_wnd.h"

class IUninstallTask;

// Control ids shared by the tip windows.
namespace TipIds {
enum : int {
    kBackground = 121,
    kClose = 122,
    kMinimize = 123,
    kContinue = 201,
    kContent = 202,
};
}  // namespace TipIds

// Posted by a tip's form (phone binding, contact) to its tip when the user's data went through, as a bare
// wake-up: the tip asks its form (CTipFormWnd::TakeNotify) whether that happened and with which value (the
// phone-binding tip's: start the product with automatic login). Another program's copy changes nothing.
constexpr UINT WM_PHONE_BOUND = WM_USER + 220;  // 1244

// The common base of the retention tips: a double-buffered popup that opens at its anchor window's
// top-left corner, draws the frame (background picture, close and minimise buttons) and reports its
// dismissal to the notify window with (2, 0), which ends the program without uninstalling.
class CBaseTipWnd : public CLayerStepWnd<CBaseTipWnd> {
public:
    static constexpr int kWidth = 542;

    // `task` gives the installation directory to tips that start the product.
    CBaseTipWnd(IUninstallTask* task, int height);
    ~CBaseTipWnd() override;

    // Creates the window on the first call; reports "uninst_cancel_set" on every call.
    void ShowWnd() override;
    // The window's title, which screen readers read as its name: the remedy's name (before ShowWnd).
    void SetTitle(std::wstring title) { m_title = std::move(title); }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitLayer() override;
    void DrawLayerBackground(HDC, const RECT&) override {}  // the controls cover the whole client area

    // A derived tip adds its own controls here, after the frame.
    virtual void BuildTipControls() {}
    // Commands after the frame's: true when handled.
    virtual bool OnTipCommand(int id) { return false; }

    // Hides the tip and tells the notify window that the run ends.
    void CloseTip();
    // Starts the product's main program from the installation directory; the result is not looked at.
    void StartProduct(const wchar_t* parameters);
    // Shrinks (or grows) the tip to `height` keeping its top-left corner; the background follows with
    // the nine-grid centre `centre`.
    void ResizeTip(int height, const RECT& centre);
    // Keeps a form window over the tip's body, one pixel in from the left edge, below the title band.
    void PlaceOverBody(HWND form);
    // Tab goes from the tip's buttons into `form` and from its last control back to the tip.
    void ChainForm(CLayerWindowBase* form);
    // Hides the form; the keys it had come back to the tip.
    void HideForm(HWND form);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    IUninstallTask* m_task;
    int m_width = kWidth;
    int m_height;
    std::wstring m_title;
};
