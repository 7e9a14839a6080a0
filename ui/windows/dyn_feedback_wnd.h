#pragma once
#include "ui/windows/base_tip_wnd.h"
#include "ui/windows/phone_input_wnd.h"

// The tip of the remedy for paid dynamic wallpapers, in two pages: binding (542 x 387, the phone-binding
// form over the body) and, once the phone number is bound, bound (542 x 300, the bean gift and
// "继续使用", which starts the product, with automatic login when the form stored a new token).
class DynFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kBindingHeight = 387;
    static constexpr int kBoundHeight = 300;

    explicit DynFeedbackWnd(IUninstallTask* task) : CBaseTipWnd(task, kBindingHeight) {}
    ~DynFeedbackWnd() override { DestroyWnd(); }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BuildTipControls() override;
    void OnUninitLayer() override;
    bool OnTipCommand(int id) override;

private:
    void OnPhoneBound(BOOL autoLogin);

    PhoneInputWnd m_phoneInput;
    BOOL m_autoLogin = FALSE;
};
