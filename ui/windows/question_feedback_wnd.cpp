#include "ui/windows/question_feedback_wnd.h"

#include "ui/toolkit/skin_table.h"
#include "ui/windows/tip_controls.h"

namespace {
constexpr int kContactFormWidth = 540;
constexpr int kContactFormHeight = 460;
constexpr RECT kThanksCentre = {60, 100, 100, 150};
}  // namespace

void QuestionFeedbackWnd::BuildTipControls() {
    using namespace TipControls;
    m_contactForm.Create(Handle(), WM_PHONE_BOUND, kContactFormWidth, kContactFormHeight);
    ChainForm(&m_contactForm);
    const int width = Width(), height = Height();
    CLayerControlGroup* content = AddGroup(this, RootView(), TipIds::kContent, 1, 46, width - 2, height - 48, kNoColor);
    content->SetVisible(FALSE, FALSE);
    AddButton(this, content, NextDecorativeId(), 232, 20, 85, 80, Skin::kImageDocumentTick);
    AddLabel(this, content, NextDecorativeId(), 0, 120, width, 50,
             L"提交成功！稍后会有客服专员联系您，请注意查收消息。", 0x888888, Skin::kFont17, TextFlags::kHCenter);
    AddButton(this, content, TipIds::kContinue, 123, 180, 296, 41, Skin::kImageLargeBlueButton, L"好的",
              RGB(255, 255, 255), Skin::kFont17);
}

void QuestionFeedbackWnd::OnUninitLayer() { m_contactForm.Destroy(); }

bool QuestionFeedbackWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_WINDOWPOSCHANGED:
            if (m_contactForm.IsAlive()) PlaceOverBody(m_contactForm.Handle());
            return false;  // the default handling still tells the tip's controls its size
        case WM_PHONE_BOUND: {
            WPARAM unused = 0;
            if (m_contactForm.TakeNotify(&unused)) OnSubmitted();
            result = 0;
            return true;
        }
        default:
            return CBaseTipWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
}

void QuestionFeedbackWnd::OnSubmitted() {
    ILayerControl* content = RootView()->FindChild(TipIds::kContent);
    if (!content) return;
    ResizeTip(kThanksHeight, kThanksCentre);
    content->SetVisible(TRUE, TRUE);
    if (m_contactForm.IsAlive()) HideForm(m_contactForm.Handle());
}

bool QuestionFeedbackWnd::OnTipCommand(int id) {
    if (id != TipIds::kContinue) return false;
    CloseTip();
    return true;
}
