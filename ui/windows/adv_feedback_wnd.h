#pragma once
#include "ui/windows/base_tip_wnd.h"

// The tip of the remedy for too many advertisements: the problem is solved (the main window has turned
// the product's news pop-ups off); "继续使用" and the close button both end the run.
class AdvFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kHeight = 300;
    explicit AdvFeedbackWnd(IUninstallTask* task) : CBaseTipWnd(task, kHeight) {}

protected:
    void BuildTipControls() override;
    bool OnTipCommand(int id) override;
};
