#pragma once
#include "ui/toolkit/edit_ex.h"
#include "ui/windows/tip_form_wnd.h"

class CLayerControlBase;

// The phone-binding form of the paid-dynamic-wallpaper tip: phone number, SMS code with a 60-second
// count-down, and the claim of the free wallpaper beans. A successful claim stores the login token the
// service answers with (unless one is stored already) and posts the notify message, wParam 1 when it
// wrote a new token.
class PhoneInputWnd : public CTipFormWnd {
public:
    enum ControlId : int {
        kPhoneArea = 202,
        kCodeArea = 203,
        kGetCode = 204,
        kClaim = 205,
        kMessage = 206,
        kCountdown = 207,
    };
    static constexpr UINT kCountdownTimer = 207;
    static constexpr int kCountdownSeconds = 60;

    PhoneInputWnd() : CTipFormWnd(kRequestKinds) {}
    ~PhoneInputWnd() override { Destroy(); }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitLayer() override;
    void OnUninitLayer() override;
    void OnLayerTimer(UINT id) override;
    void OnAnswer(int kind, const WebAnswer& answer) override;

private:
    enum RequestKind : int { kCodeRequest = 0, kClaimRequest = 1, kRequestKinds = 2 };

    void OnGetCode();
    void OnClaim();
    void OnClaimAnswer(const WebAnswer& answer);
    void ShowMessage(const std::wstring& text);
    void HideMessage();
    void SetControlVisible(int id, BOOL visible);

    CEditEx m_phone;
    CEditEx m_code;
    int m_countdown = kCountdownSeconds;
};
