#include "ui/windows/lost_feedback_wnd.h"

#include "net/statistic.h"
#include "net/web_link.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/tip_controls.h"

namespace {
constexpr wchar_t kAccountCentreUrl[] = L"https://account.korvelia.com/";
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr wchar_t kSteps[] =
    L"壁纸豆丢失了？别着急，马上帮您找回！1 请先打开账号中心，绑定您的手机号；2 用绑定的手机号重新登录壁纸客户端；"
    L"3 登录后，壁纸豆自动回到您的账号";
}  // namespace

void LostFeedbackWnd::BuildTipControls() {
    using namespace TipControls;
    const int width = Width(), height = Height();
    CLayerControlGroup* pageOne = AddGroup(this, RootView(), TipIds::kContent, 1, 72, width - 2, height - 73, kWhite);
    // The steps are words drawn in the picture: a screen reader reads them as the picture's name, and the
    // link over its "账号中心" by those words.
    AddButton(this, pageOne, NextDecorativeId(), 20, 0, 476, 223, Skin::kImageRedTextPicture)
        ->SetAccessibleName(kSteps);
    AddButton(this, pageOne, kBind, 123, height - 150, 296, 41, Skin::kImageLargeBlueButton, L"绑定手机号", kWhite,
              Skin::kFont17);
    CLayerLabelCtrl* link =
        AddLabel(this, pageOne, kBindLink, 170, 80, 70, 30, L"", 0xFFAB19, Skin::kFont12, TextFlags::kVCenter);
    link->SetAccessibleName(L"账号中心");
    link->SetClickable(TRUE);
    link->SetCursor(LoadCursorW(nullptr, IDC_HAND));

    CLayerControlGroup* pageTwo = AddGroup(this, RootView(), kPageTwo, 0, 0, width, height, kNoColor);
    SetDefaultControls({kLogin, kBind});
    SetCaptionControls({TipIds::kMinimize, TipIds::kClose, kClosePageTwo});
    pageTwo->SetVisible(FALSE, FALSE);
    pageTwo->SetOverlay(TRUE);  // its mask covers the first page and the tip's own buttons
    AddButton(this, pageTwo, NextDecorativeId(), 0, 0, width - 1, height, Skin::kImageDarkMask);
    AddPicture(this, pageTwo, NextDecorativeId(), 65, 60, 404, 264, Skin::kImageLightPanel);
    AddButton(this, pageTwo, kClosePageTwo, 430, 80, 23, 23, Skin::kImageSmallClose)->SetAccessibleName(L"关闭");
    AddLabel(this, pageTwo, NextDecorativeId(), 0, 100, width, 40, L"绑定完成！", 0, Skin::kFont22,
             TextFlags::kHCenter);
    AddLabel(this, pageTwo, NextDecorativeId(), 80, 160, 349, 60,
             L"请使用刚才绑定的手机号登陆,如果已经\n登录请您退出后重新登录。", 0x555555, Skin::kFont18,
             TextFlags::kHCenter);
    AddButton(this, pageTwo, kLogin, 123, height - 150, 296, 41, Skin::kImageLargeBlueButton, L"登录找回", kWhite,
              Skin::kFont17);
}

bool LostFeedbackWnd::OnTipCommand(int id) {
    switch (id) {
        case kBind:
        case kBindLink:
            OnBind();
            return true;
        case kClosePageTwo:
            if (ILayerControl* pageTwo = RootView()->FindChild(kPageTwo))
                if (pageTwo->IsVisible()) pageTwo->SetVisible(FALSE, TRUE);
            SetCancelControl(TipIds::kClose);
            return true;
        case kLogin:
            StartProduct(L"");
            CloseTip();
            return true;
        default:
            return false;
    }
}

void LostFeedbackWnd::OnBind() {
    if (ILayerControl* pageTwo = RootView()->FindChild(kPageTwo)) pageTwo->SetVisible(TRUE, TRUE);
    SetCancelControl(kClosePageTwo);  // Esc closes the page, as its own close cross does
    // A keyboard user goes on in the new page, at its button (the move is announced).
    if (FocusedControl())
        if (auto* page = static_cast<CLayerControlGroup*>(RootView()->FindChild(kPageTwo)))
            SetFocusedControl(page->FindChild(kLogin));
    OpenWebAddress(kAccountCentreUrl, L"account centre address");
    if (CStatistic* statistics = Statistics()) statistics->Report(L"bind_phone_number", L"", 0);
}
