#pragma once
#include "ui/windows/base_tip_wnd.h"
#include "ui/windows/question_input_wnd.h"

// The tip of the membership remedy: the contact form over its body (542 x 509) and, after the first
// accepted submission, the thanks page (542 x 300) whose "好的" ends the run.
class QuestionFeedbackWnd : public CBaseTipWnd {
public:
    static constexpr int kFormHeight = 509;
    static constexpr int kThanksHeight = 300;

    explicit QuestionFeedbackWnd(IUninstallTask* task) : CBaseTipWnd(task, kFormHeight) {}
    ~QuestionFeedbackWnd() override { DestroyWnd(); }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BuildTipControls() override;
    void OnUninitLayer() override;
    bool OnTipCommand(int id) override;

private:
    void OnSubmitted();

    QuestionInputWnd m_contactForm;
};
