#pragma once
#include <string>

#include "ui/toolkit/edit_ex.h"
#include "ui/windows/tip_form_wnd.h"

// What the contact form does with the four boxes' texts when the user presses "提交".
enum class ContactCheck { kSend, kNothingEntered, kBadPhone };
// All empty: nothing entered. A phone number must be a mobile number (eleven digits starting with 13,
// 147, 150-153, 155-159, 180, 182 or 185-189); without one, any other box is enough. White space counts
// as text.
ContactCheck CheckContact(const std::wstring& phone, const std::wstring& weixin, const std::wstring& qq,
                          const std::wstring& email);

// The contact form of the membership tip: phone, WeChat, QQ and e-mail for customer service. Posts the
// notify message (0, 0) after the service accepted a submission; a refusal shows the service's message
// in red under the form.
class QuestionInputWnd : public CTipFormWnd {
public:
    enum ControlId : int {
        kPhoneArea = 202,
        kWeixinArea = 203,
        kQqArea = 204,
        kEmailArea = 205,
        kSubmit = 206,
        kMessage = 207
    };

    QuestionInputWnd() : CTipFormWnd(1) {}
    ~QuestionInputWnd() override { Destroy(); }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitLayer() override;
    void OnUninitLayer() override;
    void OnAnswer(int kind, const WebAnswer& answer) override;

private:
    void Submit();
    void ShowMessage(const std::wstring& text);

    CEditEx m_phone, m_weixin, m_qq, m_email;
};
