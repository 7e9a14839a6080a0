#pragma once
#include "ui/windows/base_tip_wnd.h"

// The tip of the remedy for lost wallpaper beans. Page one sends the user to the account centre to bind
// a phone number; page two asks the user to log in again with that number and offers to start the
// product ("登录找回"). Page two can be closed back to page one.
class LostFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kHeight = 415;
    enum ControlId : int { kBind = 201, kPageTwo = 203, kClosePageTwo = 205, kBindLink = 206, kLogin = 207 };

    explicit LostFeedbackWnd(IUninstallTask* task) : CBaseTipWnd(task, kHeight) {}

protected:
    void BuildTipControls() override;
    bool OnTipCommand(int id) override;

private:
    void OnBind();
};
