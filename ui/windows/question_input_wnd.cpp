#include "ui/windows/question_input_wnd.h"

#include <regex>

#include "base/text.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/tip_controls.h"
#include "ui/windows/window_titles.h"

namespace {
constexpr COLORREF kRed = 0x0000FF;
}  // namespace

ContactCheck CheckContact(const std::wstring& phone, const std::wstring& weixin, const std::wstring& qq,
                          const std::wstring& email) {
    if (phone.empty() && weixin.empty() && qq.empty() && email.empty()) return ContactCheck::kNothingEntered;
    if (phone.empty()) return ContactCheck::kSend;
    static const std::regex kMobile("^1(3\\d|47|5([0-3]|[5-9])|8(0|2|[5-9]))\\d{8}$", std::regex::ECMAScript);
    return std::regex_match(WideToAnsi(phone), kMobile) ? ContactCheck::kSend : ContactCheck::kBadPhone;
}

void QuestionInputWnd::OnInitLayer() {
    using namespace TipControls;
    CLayerControlGroup* root = RootView();
    AddPicture(this, root, NextDecorativeId(), 0, 0, FormWidth(), FormHeight(), Skin::kImageContactForm);
    CLayerButtonCtrl* areas[] = {AddButton(this, root, kPhoneArea, 130, 155, 278, 40, -1),
                                 AddButton(this, root, kWeixinArea, 130, 210, 278, 40, -1),
                                 AddButton(this, root, kQqArea, 130, 265, 278, 40, -1),
                                 AddButton(this, root, kEmailArea, 130, 320, 278, 40, -1)};
    // The click areas name the fields for screen readers; the edit box over each takes its name.
    const wchar_t* names[] = {L"手机号", L"微信", L"QQ", L"邮箱"};
    for (int i = 0; i < 4; ++i) areas[i]->SetAccessibleName(names[i]);
    CreateFormEdit(&m_phone, Handle(), RECT{170, 167, 400, 185}, 15);
    CreateFormEdit(&m_weixin, Handle(), RECT{170, 223, 400, 243}, 200);
    CreateFormEdit(&m_qq, Handle(), RECT{170, 280, 400, 305}, 200);
    CreateFormEdit(&m_email, Handle(), RECT{170, 335, 400, 355}, 200);
    const CEditEx* edits[] = {&m_phone, &m_weixin, &m_qq, &m_email};
    for (int i = 0; i < 4; ++i) LinkNativeWindow(areas[i], edits[i]->Handle());
    SetWindowTextW(Handle(), WindowTitles::kContactForm);
    SetDefaultControls({kSubmit});
    AddLabel(this, root, kMessage, 130, 370, 300, 20, L"", kRed, Skin::kFont12, 0)->SetVisible(FALSE, FALSE);
    AddButton(this, root, kSubmit, 130, 400, 296, 41, Skin::kImageLargeBlueButton, L"提交", RGB(255, 255, 255),
              Skin::kFont17);
    ShowWindow(Handle(), SW_SHOWNA);
}

void QuestionInputWnd::OnUninitLayer() {
    CTipFormWnd::OnUninitLayer();
    for (CEditEx* edit : {&m_phone, &m_weixin, &m_qq, &m_email})
        if (edit->IsAlive()) DestroyWindow(edit->Handle());
}

bool QuestionInputWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (CTipFormWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result)) return true;
    if (msg != WM_COMMAND) return false;
    result = 0;
    switch (LOWORD(wParam)) {
        case kPhoneArea:
            TipControls::RevealEdit(&m_phone);
            return true;
        case kWeixinArea:
            TipControls::RevealEdit(&m_weixin);
            return true;
        case kQqArea:
            TipControls::RevealEdit(&m_qq);
            return true;
        case kEmailArea:
            TipControls::RevealEdit(&m_email);
            return true;
        case kSubmit:
            Submit();
            return true;
        default:
            return false;
    }
}

void QuestionInputWnd::Submit() {
    const std::wstring phone = m_phone.GetText(), weixin = m_weixin.GetText(), qq = m_qq.GetText(),
                       email = m_email.GetText();
    switch (CheckContact(phone, weixin, qq, email)) {
        case ContactCheck::kNothingEntered:
            ShowMessage(L"请输入您的联系方式");
            return;
        case ContactCheck::kBadPhone:
            ShowMessage(L"请重新输入手机号");
            return;
        case ContactCheck::kSend:
            SendRequest(0, L"/live/uninstall/addFeedback?",
                        {{"phone", phone}, {"weixin", weixin}, {"qq", qq}, {"email", email}});
            return;
    }
}

void QuestionInputWnd::OnAnswer(int, const WebAnswer& answer) {
    if (answer.ok)
        PostNotify(0);
    else
        ShowMessage(answer.message);
}

void QuestionInputWnd::ShowMessage(const std::wstring& text) {
    if (ILayerControl* label = RootView()->FindChild(kMessage)) {
        label->SetVisible(TRUE, FALSE);
        label->SetText(text, TRUE);  // a label already shown repaints with its new text
    }
}
