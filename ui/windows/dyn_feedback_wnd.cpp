#include "ui/windows/dyn_feedback_wnd.h"

#include "net/statistic.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/tip_controls.h"

namespace {
constexpr int kFormWidth = 540;
constexpr int kFormHeight = 330;
}  // namespace

void DynFeedbackWnd::BuildTipControls() {
    using namespace TipControls;
    m_phoneInput.Create(Handle(), WM_PHONE_BOUND, kFormWidth, kFormHeight);
    ChainForm(&m_phoneInput);
    const int width = Width(), height = Height();
    CLayerControlGroup* content = AddGroup(this, RootView(), TipIds::kContent, 1, 46, width - 2, height - 48, kNoColor);
    content->SetVisible(FALSE, FALSE);
    AddButton(this, content, NextDecorativeId(), 223, 15, 96, 96, Skin::kImageYellowTick);
    AddLabel(this, content, NextDecorativeId(), 0, 140, width, 20,
             L"恭喜您！已经免费领取200壁纸豆，可用于购买付费动态壁纸。", 0x888888, Skin::kFont17, TextFlags::kHCenter);
    AddButton(this, content, TipIds::kContinue, 123, 180, 296, 41, Skin::kImageLargeBlueButton, L"继续使用",
              RGB(255, 255, 255), Skin::kFont17);
}

void DynFeedbackWnd::OnUninitLayer() { m_phoneInput.Destroy(); }

bool DynFeedbackWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_WINDOWPOSCHANGED:
            // The form follows the tip wherever it is shown, moved or dragged. The default handling
            // still runs, so the tip's own controls learn its new size.
            if (m_phoneInput.IsAlive()) PlaceOverBody(m_phoneInput.Handle());
            return false;
        case WM_PHONE_BOUND: {
            WPARAM autoLogin = 0;
            if (m_phoneInput.TakeNotify(&autoLogin)) OnPhoneBound(autoLogin != 0 ? TRUE : FALSE);
            result = 0;
            return true;
        }
        default:
            return CBaseTipWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
}

void DynFeedbackWnd::OnPhoneBound(BOOL autoLogin) {
    m_autoLogin = autoLogin;
    ILayerControl* content = RootView()->FindChild(TipIds::kContent);
    if (!content) return;
    ResizeTip(kBoundHeight, Skin::kBackgroundCentre);
    content->SetVisible(TRUE, TRUE);
    if (m_phoneInput.IsAlive()) HideForm(m_phoneInput.Handle());
}

bool DynFeedbackWnd::OnTipCommand(int id) {
    if (id != TipIds::kContinue) return false;
    if (CStatistic* statistics = Statistics()) statistics->Report(L"bean_continue_use", L"", 0);
    StartProduct(m_autoLogin ? L" --autologin" : L"");
    CloseTip();
    return true;
}
