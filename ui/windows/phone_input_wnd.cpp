#include "ui/windows/phone_input_wnd.h"

#include "net/statistic.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/login_token.h"
#include "ui/windows/tip_controls.h"
#include "ui/windows/window_titles.h"

namespace {
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kLightBlue = 0xFFC34C;
constexpr int kMaxChars = 15;
// The two fields of the form picture (319, drawn centred: its art is placed to match). Their edit boxes
// cover the picture's grey hints and stop inside the frames, the code's before the divider that the
// count-down and "获取验证码" stand right of.
constexpr int kFieldWidth = 278, kFieldHeight = 40;
constexpr RECT kPhoneField = {130, 130, 130 + kFieldWidth, 130 + kFieldHeight};
constexpr RECT kCodeField = {130, 190, 130 + kFieldWidth, 190 + kFieldHeight};
constexpr RECT kPhoneEdit = {155, kPhoneField.top, 406, kPhoneField.bottom};
constexpr RECT kCodeEdit = {155, kCodeField.top, 330, kCodeField.bottom};

void Report(const wchar_t* action) {
    if (CStatistic* statistics = Statistics()) statistics->Report(action, L"", 0);
}
}  // namespace

void PhoneInputWnd::OnInitLayer() {
    using namespace TipControls;
    CLayerControlGroup* root = RootView();
    AddGroup(this, root, NextDecorativeId(), 0, 0, FormWidth(), FormHeight(), RGB(255, 255, 255));
    AddPicture(this, root, NextDecorativeId(), 0, 0, FormWidth(), FormHeight(), Skin::kImagePhoneForm);
    CLayerButtonCtrl* phoneArea =
        AddButton(this, root, kPhoneArea, kPhoneField.left, kPhoneField.top, kFieldWidth, kFieldHeight, -1);
    CLayerButtonCtrl* codeArea =
        AddButton(this, root, kCodeArea, kCodeField.left, kCodeField.top, kFieldWidth, kFieldHeight, -1);
    CreateFormEdit(&m_phone, Handle(), kPhoneEdit, kMaxChars);
    CreateFormEdit(&m_code, Handle(), kCodeEdit, kMaxChars);
    CentreEditLine(&m_phone, kPhoneEdit);
    CentreEditLine(&m_code, kCodeEdit);
    // The click areas name the fields for screen readers; the edit box over each takes its name.
    phoneArea->SetAccessibleName(L"手机号");
    codeArea->SetAccessibleName(L"验证码");
    LinkNativeWindow(phoneArea, m_phone.Handle());
    LinkNativeWindow(codeArea, m_code.Handle());
    SetWindowTextW(Handle(), WindowTitles::kPhoneForm);
    SetDefaultControls({kClaim});
    AddLabel(this, root, kMessage, 130, 240, 300, 20, L"", kRed, Skin::kFont12, 0);
    CLayerButtonCtrl* getCode =
        AddButton(this, root, kGetCode, 335, 188, 75, 41, -1, L"获取验证码", kLightBlue, Skin::kFont14);
    getCode->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    AddLabel(this, root, kCountdown, 335, 188, 75, 41, L"", kLightBlue, Skin::kFont12,
             TextFlags::kVCenter | TextFlags::kHCenter)
        ->SetVisible(FALSE, FALSE);
    AddButton(this, root, kClaim, 123, 270, 296, 41, Skin::kImageLargeBlueButton, L"领取壁纸豆", RGB(255, 255, 255),
              Skin::kFont17);
    ShowWindow(Handle(), SW_SHOWNA);
}

void PhoneInputWnd::OnUninitLayer() {
    CTipFormWnd::OnUninitLayer();
    if (m_phone.IsAlive()) DestroyWindow(m_phone.Handle());
    if (m_code.IsAlive()) DestroyWindow(m_code.Handle());
    KillLayerTimer(kCountdownTimer);
    m_countdown = kCountdownSeconds;
}

bool PhoneInputWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (CTipFormWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result)) return true;
    if (msg != WM_COMMAND) return false;
    result = 0;
    switch (LOWORD(wParam)) {
        case kGetCode:
            OnGetCode();
            return true;
        case kClaim:
            OnClaim();
            return true;
        case kPhoneArea:
            TipControls::RevealEdit(&m_phone);
            return true;
        case kCodeArea:
            TipControls::RevealEdit(&m_code);
            return true;
        default:
            return false;
    }
}

void PhoneInputWnd::OnGetCode() {
    HideMessage();
    SendRequest(kCodeRequest, L"/live/uninstall/sendSmsCode?", {{"phone", m_phone.GetText()}});
    KillLayerTimer(kCountdownTimer);
    SetLayerTimer(kCountdownTimer, 1000);
}

void PhoneInputWnd::OnLayerTimer(UINT id) {
    if (id != kCountdownTimer) return;
    if (--m_countdown <= 0) {
        SetControlVisible(kCountdown, FALSE);
        SetControlVisible(kGetCode, TRUE);
        KillLayerTimer(kCountdownTimer);
        m_countdown = kCountdownSeconds;
        return;
    }
    // The code button gives way to the count-down; a keyboard user who pressed it goes on in the code
    // field, where the code is typed next (the move is announced as every focus change).
    ILayerControl* getCode = RootView()->FindChild(kGetCode);
    if (getCode && getCode == FocusedControl() && getCode->IsVisible())
        SetFocusedControl(RootView()->FindChild(kCodeArea));
    SetControlVisible(kCountdown, TRUE);
    SetControlVisible(kGetCode, FALSE);
    if (ILayerControl* label = RootView()->FindChild(kCountdown))
        label->SetText(std::to_wstring(m_countdown) + L"s后可点", TRUE);
}

void PhoneInputWnd::OnClaim() {
    Report(L"get_bean_click");
    HideMessage();
    SendRequest(kClaimRequest, L"/live/uninstall/getBdouByUninstall?",
                {{"phone", m_phone.GetText()}, {"code", m_code.GetText()}});
}

void PhoneInputWnd::OnAnswer(int kind, const WebAnswer& answer) {
    if (kind == kClaimRequest) {
        OnClaimAnswer(answer);
        return;
    }
    if (!answer.ok) ShowMessage(answer.message);  // the count-down goes on
}

void PhoneInputWnd::OnClaimAnswer(const WebAnswer& answer) {
    if (!answer.ok) {
        ShowMessage(answer.message);
        return;
    }
    Report(L"get_bean_success");
    std::wstring file = LoginToken::FilePath();
    bool wrote = false;
    // A token already stored belongs to an account the user logged in with: it is never replaced.
    if (!file.empty() && LoginToken::Read(file).empty() && answer.hasData) {
        LoginToken::Write(file, answer.openid, answer.openkey);
        wrote = true;
    }
    HideMessage();
    PostNotify(wrote ? 1 : 0);
}

void PhoneInputWnd::ShowMessage(const std::wstring& text) {
    if (ILayerControl* label = RootView()->FindChild(kMessage)) {
        label->SetVisible(TRUE, FALSE);
        label->SetText(text, TRUE);  // a label already shown repaints with its new text
    }
}

void PhoneInputWnd::HideMessage() { SetControlVisible(kMessage, FALSE); }

void PhoneInputWnd::SetControlVisible(int id, BOOL visible) {
    if (ILayerControl* control = RootView()->FindChild(id)) control->SetVisible(visible, TRUE);
}
