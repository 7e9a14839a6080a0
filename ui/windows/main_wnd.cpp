#include "ui/windows/main_wnd.h"

#include <shlwapi.h>
#include <stdio.h>

#include "base/log.h"
#include "engine/removal/run_report.h"
#include "engine/uninstall_task.h"
#include "net/report_values.h"
#include "net/statistic.h"
#include "net/uninstall_config.h"
#include "net/upload.h"
#include "ui/toolkit/skin_table.h"
#include "ui/toolkit/wizard_step.h"
#include "ui/windows/control_builder.h"
#include "ui/windows/tip_factory.h"
#include "ui/windows/window_place.h"
#include "ui/windows/window_titles.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLightBlue = 0xFFC44C;

// What a remedy card reports when it is clicked, and when its remedy is chosen with "解决问题".
struct RemedyEvents {
    const wchar_t* cardClick;
    const wchar_t* solve;
};
constexpr RemedyEvents kRemedyEvents[] = {
    {L"ads_overmuch_click", L"ads_select_solve"},
    {L"paper_bean_lose", L"paper_bean_solve"},
    {L"need_pay_click", L"pay_selset_solve"},
    {L"get_vip_click", L"get_vip_success"},
};
constexpr int kRemedyKinds = 4;

void Report(const wchar_t* action) {
    if (CStatistic* statistics = Statistics()) statistics->Report(action, nullptr, 0);
}

// The advertisement remedy: the time of the complaint, and the product's news pop-ups turned off.
void WriteAdvertisementRemedy() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t now[32];
    int n =
        _snwprintf(now, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    SHSetValueW(HKEY_CURRENT_USER, Product::kSettingsKey, L"fbdata", REG_SZ, now,
                static_cast<DWORD>(n * sizeof(wchar_t)));
    DWORD off = 0;
    SHSetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Halvard Inc.\\newslet_korvel", L"show", REG_DWORD, &off, sizeof(off));
}

}  // namespace

CMainWnd::CMainWnd(IUninstallTask* task, bool silent, std::function<void()> releaseInstanceGuard)
    : m_task(task),
      m_silent(silent),
      m_releaseInstanceGuard(std::move(releaseInstanceGuard)),
      m_questionWnd(task, silent),
      m_progressWnd(task, silent) {}

CMainWnd::~CMainWnd() {
    m_questionWnd.DestroyWnd();
    m_progressWnd.DestroyWnd();
}

int CMainWnd::RunMessageLoop() {
    // The remedies decide the window's height and cards. Their wait ends before the window exists, so
    // no message of the window (nor a second instance's poke sent to it) waits behind it; this thread
    // has no window yet that a plain wait could stall. A silent run shows no remedies: it does not wait.
    if (UninstallFeedbackConfig* options = FeedbackConfig())
        options->GetFeedback(&m_remedies, m_silent ? 0 : UninstallFeedbackConfig::kWaitMs);
    if (!CreateLayer()) return kNoWindow;
    MSG msg = {};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void CMainWnd::OnInitLayer() {
    const int height = m_remedies.size() < 3 ? kShortHeight : kTallHeight;
    SetWindowPos(Handle(), nullptr, 0, 0, Scaled(kWidth), Scaled(height), SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE);
    BuildControls(height);
    BuildCards();
    // Screen readers name the window by its title, the product's name on its title band.
    SetWindowTextW(Handle(), WindowTitles::kUninstaller);
    SetDefaultControls({kSolve});
    SetCancelControl(kClose);
    SetCaptionControls({kMinimize, kClose});
    AddRadioGroup({kFirstCard, kFirstCard + 1, kFirstCard + 2, kLastCard});
    CenterWindowOnOwnerOrWorkArea(Handle());

    m_questionWnd.SetNotifyWnd(Handle());
    m_progressWnd.SetNotifyWnd(Handle());
    if (m_silent) {
        m_questionWnd.SetAnchorWnd(Handle());
        m_questionWnd.ShowWnd();
    } else {
        ShowWindow(Handle(), SW_SHOWNORMAL);
    }

    LoadUploadNetLib();
    if (CUninstallConfig::ChannelWantsQuestionnaire(ReadChannelValue()) && RemoteUninstallConfig())
        RemoteUninstallConfig()->RequestConfig();
}

void CMainWnd::BuildControls(int height) {
    const int right = kWidth, bottom = height;
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    CControlBuilder add(this, RootView());
    add.Picture(0, CControlBuilder::At(0, 0, kWidth, height),
                height < 401 ? Skin::kImageMainBackgroundShort : Skin::kImageMainBackgroundTall);
    add.Label(0, CControlBuilder::At(110, 80, 542, 50),
              L"您在使用的过程中遇到了什么问题吗？\n        给我们个机会帮您解决", kWhite, Skin::kFont18, 0);
    add.Button(kClose, CControlBuilder::At(right - 28, 16, 18, 18), Skin::kImageClose)->SetAccessibleName(L"关闭");
    add.Button(kMinimize, CControlBuilder::At(right - 60, 22, 20, 6), Skin::kImageMinimize)
        ->SetAccessibleName(L"最小化");
    add.Button(kContinue, CControlBuilder::At(320, bottom - 50, 96, 35), -1, L"继续卸载", kLightBlue, Skin::kFont14)
        ->SetCursor(hand);
    add.Button(kSolve, CControlBuilder::At(420, bottom - 50, 96, 35), Skin::kImageSmallBlueButton, L"解决问题", kWhite,
               Skin::kFont14)
        ->SetCursor(hand);
}

void CMainWnd::BuildCards() {
    const int top = m_remedies.size() >= 3 ? 182 : 189;
    CControlBuilder add(this, RootView());
    for (size_t i = 0; i < m_remedies.size(); ++i) {
        const int kind = m_remedies[i];
        if (kind < 1 || kind > kRemedyKinds) continue;  // an option this program does not know
        const int x = 65 + static_cast<int>(i % 2) * 235, y = top + static_cast<int>(i / 2) * 110;
        const bool first = m_selectedRemedy < 0;
        add.Checkbox(kind + 1007, CControlBuilder::At(x, y, 198, 108), kind + 307, L"", 0, -1, first ? TRUE : FALSE)
            ->SetAccessibleName(WindowTitles::kRemedies[kind - 1]);
        if (first) m_selectedRemedy = kind - 1;
    }
}

bool CMainWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result)) return true;
    result = 0;
    switch (msg) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return true;
        case WM_WIZARD_STEP: {
            // Only a report one of this program's step windows queued counts; the message carries none.
            WizardSteps::Report report;
            if (WizardSteps::Take(hwnd, &report)) OnWizardStep(report.step, report.argument);
            return true;
        }
        case Product::kSecondInstancePoke:
            RaiseCurrentStep();
            return true;
        case WM_CLOSE:
            OnClose();
            return true;
        default:
            return false;
    }
}

void CMainWnd::OnCommand(int id) {
    if (id >= kFirstCard && id <= kLastCard) {
        OnCardChosen(id);
        return;
    }
    switch (id) {
        case kSolve:
            OnSolve();
            break;
        case kContinue:
            OnContinue();
            break;
        case kClose:
            Report(L"uninst_cancel_start");
            CloseProgram();
            break;
        case kMinimize:
            ShowWindow(Handle(), SW_MINIMIZE);
            break;
        default:
            break;
    }
}

void CMainWnd::OnCardChosen(int id) {
    m_selectedRemedy = id - kFirstCard;
    // Exactly the clicked card stays checked, whatever its own toggle did.
    for (int card = kFirstCard; card <= kLastCard; ++card) {
        auto* box = static_cast<CLayerCheckboxCtrl*>(RootView()->FindChild(card));
        if (box && box->IsVisible()) box->SetCheck(card == id, TRUE);
    }
    Report(kRemedyEvents[m_selectedRemedy].cardClick);
}

// The tip of the chosen remedy takes this window's place; dismissing it ends the program with the
// product kept.
void CMainWnd::OnSolve() {
    if (m_tipWnd && m_tipWnd->IsAlive()) m_tipWnd->DestroyWnd();
    if (m_selectedRemedy < 0 || m_selectedRemedy >= kRemedyKinds) return;
    m_tipWnd.reset(CreateTipWnd(m_selectedRemedy, m_task));
    if (m_selectedRemedy == 0) WriteAdvertisementRemedy();
    Report(kRemedyEvents[m_selectedRemedy].solve);
    if (!m_tipWnd) return;
    ShowWindow(Handle(), SW_HIDE);
    m_tipWnd->SetNotifyWnd(Handle());
    m_tipWnd->SetAnchorWnd(Handle());
    m_tipWnd->ShowWnd();
    m_step = kStepTip;
}

void CMainWnd::OnContinue() {
    Report(L"continue_uninstall");
    ShowWindow(Handle(), SW_HIDE);
    m_questionWnd.SetAnchorWnd(Handle());
    m_questionWnd.ShowWnd();
    m_step = kStepLeaveReason;
}

void CMainWnd::OnWizardStep(WPARAM step, LPARAM argument) {
    if (argument == 0 || step != kStepLeaveReason) {
        CloseProgram();
        return;
    }
    m_progressWnd.SetAnchorWnd(m_questionWnd.Handle());
    m_step = kStepProgress;
    if (!m_progressWnd.Start()) {
        Log(L"engine could not start, exit with the product kept");
        RunReport().SetFailed();
        CloseProgram();
    }
}

// A close request while the engine runs waits for its end: the progress window's rules decide then.
void CMainWnd::OnClose() {
    if (m_progressWnd.EngineStarted() && !m_progressWnd.EngineEnded()) {
        Log(L"close request ignored while uninstalling");
        return;
    }
    CloseProgram();
}

void CMainWnd::RaiseCurrentStep() {
    HWND current = Handle();
    if (m_step == kStepTip && m_tipWnd && m_tipWnd->IsAlive()) current = m_tipWnd->Handle();
    if (m_step == kStepLeaveReason && m_questionWnd.IsAlive()) current = m_questionWnd.Handle();
    if (m_step == kStepProgress && m_progressWnd.IsAlive()) current = m_progressWnd.Handle();
    if (IsIconic(current)) ShowWindow(current, SW_RESTORE);
    if (!IsWindowVisible(current)) ShowWindow(current, SW_SHOW);
    SetForegroundWindow(current);
}

void CMainWnd::CloseProgram() {
    if (m_closing) return;
    m_closing = true;
    ShowWindow(Handle(), SW_HIDE);
    if (CUninstallConfig* config = RemoteUninstallConfig()) config->ReleaseRequest();
    if (m_releaseInstanceGuard) m_releaseInstanceGuard();
    Log(L"CMainWnd::OnClose");
    if (m_progressWnd.EngineStarted()) m_progressWnd.WaitRealEnd();
    Log(L"CMainWnd::OnClose finish");
    m_task->DetachCallback();
    DestroyWindow(Handle());
    PostQuitMessage(0);
}
