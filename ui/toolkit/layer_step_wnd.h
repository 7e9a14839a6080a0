#pragma once
#include "ui/toolkit/base_wnd.h"
#include "ui/toolkit/layer_window.h"

// A toolkit window shown and hidden as a wizard step: created on first show, placed by the window itself
// (over its anchor window) in OnInitLayer or ShowWnd, reporting to its notify window with WM_WIZARD_STEP.
template <typename T, DWORD TExStyle = 0>
class CLayerStepWnd : public CLayerWindowImpl<T, TExStyle>, public IBaseWnd {
public:
    void ShowWnd() override {
        if (!this->IsAlive()) this->CreateLayer();
        if (this->IsAlive()) ShowWindow(this->Handle(), SW_SHOWNORMAL);
    }
    void HideWnd() override {
        if (this->IsAlive()) ShowWindow(this->Handle(), SW_HIDE);
    }
    void SetNotifyWnd(HWND hwnd) override { m_notifyWnd = hwnd; }
    void SetAnchorWnd(HWND hwnd) override { m_anchorWnd = hwnd; }
    void DestroyWnd() override {
        if (this->IsAlive()) DestroyWindow(this->Handle());
    }

protected:
    // Reports the step to the notify window (lParam 0 ends the program, non-zero goes on).
    void NotifyStep(WPARAM step, LPARAM argument) {
        if (m_notifyWnd) PostMessageW(m_notifyWnd, WM_WIZARD_STEP, step, argument);
    }

    HWND m_notifyWnd = nullptr;
    HWND m_anchorWnd = nullptr;
};
