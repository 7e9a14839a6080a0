#pragma once
#include <windows.h>

// Posted by a wizard step window to its notify window as a bare wake-up: the step (2 tip, 3 leaving-reason
// window, 4 progress window) and its argument (0 ends the program, non-zero goes on) wait in this process
// and are taken with WizardSteps::Take (ui/toolkit/wizard_step.h), never read from the message.
constexpr UINT WM_WIZARD_STEP = WM_USER + 100;

enum WizardStep : WPARAM { kStepTip = 2, kStepLeaveReason = 3, kStepProgress = 4 };

// A window shown and hidden as a step of the wizard.
class IBaseWnd {
public:
    virtual void ShowWnd() = 0;
    virtual void HideWnd() = 0;
    virtual void SetNotifyWnd(HWND hwnd) = 0;
    virtual void SetAnchorWnd(HWND hwnd) = 0;
    virtual void DestroyWnd() = 0;

protected:
    ~IBaseWnd() = default;
};
