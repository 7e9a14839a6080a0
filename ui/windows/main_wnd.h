#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/product.h"
#include "ui/toolkit/layer_window.h"
#include "ui/windows/base_tip_wnd.h"
#include "ui/windows/progress_wnd.h"
#include "ui/windows/question_wnd.h"

class IUninstallTask;

// The first window of the wizard and its conductor: it offers the remedies of the remote options as
// cards ("解决问题" keeps the product), or goes on ("继续卸载") to the leaving-reason window and then the
// progress window, receives every step window's report, raises the current step when a second instance
// pokes it, and closes the program. In a silent run it is never shown and goes straight to the engine.
class CMainWnd : public CLayerWindowImpl<CMainWnd> {
public:
    enum ControlId {
        kSolve = 1001,
        kContinue = 1003,
        kClose = 1004,
        kMinimize = 1007,
        kFirstCard = 1008,
        kLastCard = 1011
    };
    static constexpr int kWidth = 542;
    static constexpr int kTallHeight = 468;
    static constexpr int kShortHeight = 380;

    static const wchar_t* WndClassName() { return Product::kMainWindowClass; }

    // `releaseInstanceGuard` lets a second uninstaller start once this one is closing.
    CMainWnd(IUninstallTask* task, bool silent, std::function<void()> releaseInstanceGuard);
    ~CMainWnd() override;

    // Creates the window (class Product::kMainWindowClass, WS_POPUP) and pumps messages until WM_QUIT.
    // Returns the quit code, or kNoWindow when the window cannot be created (nothing was run).
    int RunMessageLoop();
    static constexpr int kNoWindow = -1;

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitLayer() override;

private:
    void BuildControls(int height);
    void BuildCards();
    void OnCommand(int id);
    void OnCardChosen(int id);
    void OnSolve();
    void OnContinue();
    void OnWizardStep(WPARAM step, LPARAM argument);
    void OnClose();
    void RaiseCurrentStep();
    void CloseProgram();

    IUninstallTask* m_task;
    bool m_silent;
    std::function<void()> m_releaseInstanceGuard;
    CQuestionWnd m_questionWnd;
    CProgressWnd m_progressWnd;
    std::unique_ptr<CBaseTipWnd> m_tipWnd;  // the tip of the chosen remedy, made on "解决问题"
    int m_step = 1;
    int m_selectedRemedy = -1;
    std::vector<int> m_remedies;
    bool m_closing = false;
};
