#include "ui/windows/adv_feedback_wnd.h"

#include "ui/toolkit/skin_table.h"
#include "ui/windows/tip_controls.h"

void AdvFeedbackWnd::BuildTipControls() {
    using namespace TipControls;
    const int width = Width(), height = Height();
    CLayerControlGroup* content =
        AddGroup(this, RootView(), TipIds::kContent, 1, 46, width - 2, height - 47, RGB(255, 255, 255));
    AddButton(this, content, NextDecorativeId(), 232, 20, 76, 76, Skin::kImageBlueTick);
    AddLabel(this, content, NextDecorativeId(), 0, 120, width, 50, L"问题已解决，您不会再看到任何广告！", 0x888888,
             Skin::kFont17, TextFlags::kHCenter);
    AddButton(this, content, TipIds::kContinue, 123, 190, 296, 41, Skin::kImageLargeBlueButton, L"继续使用",
              RGB(255, 255, 255), Skin::kFont17);
}

bool AdvFeedbackWnd::OnTipCommand(int id) {
    if (id != TipIds::kContinue) return false;
    CloseTip();
    return true;
}
