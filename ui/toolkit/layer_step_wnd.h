#pragma once
#include "ui/toolkit/base_wnd.h"
#include "ui/toolkit/layer_window.h"
#include "ui/toolkit/wizard_step.h"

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
    // Reports the step to the notify window (argument 0 ends the program, non-zero goes on). The report
    // waits in this process; the message posted only wakes the notify window (ui/toolkit/wizard_step.h).
    void NotifyStep(WPARAM step, LPARAM argument) { WizardSteps::Post(m_notifyWnd, step, argument); }

    HWND m_notifyWnd = nullptr;
    HWND m_anchorWnd = nullptr;
};
