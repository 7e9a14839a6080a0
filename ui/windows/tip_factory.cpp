#include "ui/windows/tip_factory.h"

#include "ui/windows/adv_feedback_wnd.h"
#include "ui/windows/dyn_feedback_wnd.h"
#include "ui/windows/lost_feedback_wnd.h"
#include "ui/windows/question_feedback_wnd.h"
#include "ui/windows/window_titles.h"

namespace {

CBaseTipWnd* NewTipWnd(int remedyIndex, IUninstallTask* task) {
    switch (remedyIndex) {
        case 0:
            return new AdvFeedbackWnd(task);
        case 1:
            return new LostFeedbackWnd(task);
        case 2:
            return new DynFeedbackWnd(task);
        case 3:
            return new QuestionFeedbackWnd(task);
        default:
            return nullptr;
    }
}

}  // namespace

CBaseTipWnd* CreateTipWnd(int remedyIndex, IUninstallTask* task) {
    CBaseTipWnd* tip = NewTipWnd(remedyIndex, task);
    if (tip) tip->SetTitle(WindowTitles::kRemedies[remedyIndex]);
    return tip;
}
