#include "ui/windows/progress_wnd.h"

#include <stdio.h>

#include "base/log.h"
#include "base/registry.h"
#include "engine/uninstall_task.h"
#include "net/lifetime_report.h"
#include "net/statistic.h"
#include "net/uninstall_config.h"
#include "net/web_link.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/control_builder.h"
#include "ui/windows/window_place.h"
#include "ui/windows/window_titles.h"

namespace {

constexpr COLORREF kTextGrey = 0x666666;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreyCaption = 0x888888;

// "unistdate": when the product was uninstalled, kept for a later installation.
void WriteUninstallDate() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t text[32];
    int n = _snwprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                       t.wSecond);
    ScopedRegKey key;
    if (Registry::CreateKey(HKEY_CURRENT_USER, L"Software\\OrbWallPaperEver", KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    // Stored without its terminator, as the product reads it.
    RegSetValueExW(key.Get(), L"unistdate", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(n * sizeof(wchar_t)));
}

void Report(const wchar_t* action) {
    if (CStatistic* statistics = Statistics()) statistics->Report(action, nullptr, 0);
}

constexpr wchar_t kQuestionnaire[] = L"questionnaire address";

// The questionnaire as it would be opened: the web service's answer only when it is a web address.
std::wstring QuestionnaireUrl() {
    CUninstallConfig* config = RemoteUninstallConfig();
    std::wstring answer = config ? config->GetQuestionnaireUrl() : std::wstring();
    return answer.empty() ? answer : WebAddressToOpen(answer, kQuestionnaire);
}

}  // namespace

bool CProgressWnd::Start() {
    if (!m_silent) {
        CLayerStepWnd::ShowWnd();
        // Keys (Alt+F4 among them) reach this window, not the hidden one before it.
        if (IsAlive()) SetForegroundWindow(Handle());
    }
    if (!m_task->StartUninstall(this)) return false;
    m_started = true;
    return true;
}

void CProgressWnd::OnInitLayer() {
    PlaceAtAnchor(Handle(), m_anchorWnd, kWidth, kHeight);
    RECT client = {0, 0, kWidth, kHeight};
    const int right = client.right, bottom = client.bottom;
    CControlBuilder add(this, RootView());
    add.Picture(0, client, Skin::kImageWindowBackground, &Skin::kBackgroundCentre);
    add.Button(kClose, CControlBuilder::At(right - 28, 16, 18, 18), Skin::kImageClose)->SetAccessibleName(L"关闭");
    add.Label(kRunningText, CControlBuilder::At(0, 110, right, 23), L"正在卸载...", kTextGrey, Skin::kFont17,
              TextFlags::kVCenter | TextFlags::kHCenter);
    m_bar =
        add.Progress(kBar, CControlBuilder::At(26, 163, 489, 23), Skin::kImageProgressBack, Skin::kImageProgressBar);
    m_bar->SetAccessibleName(L"卸载进度");
    add.Label(kThanksText, CControlBuilder::At(0, 110, right, 20), L"卸载已经完成，感谢您的使用。期待与你下次再见。",
              kTextGrey, Skin::kFont17, TextFlags::kHCenter)
        ->SetVisible(FALSE, FALSE);
    add.Button(kDone, CControlBuilder::At(123, 170, 296, 41), Skin::kImageLargeBlueButton, L"完成", kWhite,
               Skin::kFont17)
        ->SetVisible(FALSE, FALSE);

    m_completion = add.Group(0, RECT{0, 50, right, bottom});
    m_completion->SetVisible(FALSE, FALSE);
    CControlBuilder page(this, m_completion);
    page.Picture(0, CControlBuilder::At(22, 45, 60, 60), Skin::kImageRedEnvelope);
    page.Label(0, CControlBuilder::At(90, 50, 450, 20), L"卸载完成，是否愿意填写卸载问卷，帮助我们改进产品？",
               kTextGrey, Skin::kFont17, TextFlags::kVCenter);
    page.Label(0, CControlBuilder::At(90, 76, 441, 20), L"前1000名参与调研的用户，即可分享大额红包！", kTextGrey,
               Skin::kFont17, TextFlags::kVCenter);
    // The outlined button is white inside: its caption is grey, as on every outlined button.
    page.Button(kDecline, CControlBuilder::At(292, 134, 96, 32), Skin::kImageOutlineButton, L"不愿意", kGreyCaption,
                Skin::kFont12);
    page.Button(kAccept, CControlBuilder::At(418, 134, 96, 32), Skin::kImageSmallBlueButton, L"好呀好呀", kWhite,
                Skin::kFont12);
    // Only one of them is shown, on the completion page; before it Enter presses nothing.
    SetDefaultControls({kDone, kAccept});
    SetCancelControl(kClose);
    SetCaptionControls({kClose});
    SetWindowTextW(Handle(), WindowTitles::kUninstaller);
    // The close cross does nothing while the engine runs: it says so, and leaves the Tab order until the end.
    if (!m_finished) RootView()->FindChild(kClose)->SetEnabled(FALSE, FALSE);
}

void CProgressWnd::DrawLayerBackground(HDC hdc, const RECT& client) { FillRectAlpha(hdc, client, 0xFFFFFF, 254); }

bool CProgressWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result)) return true;
    switch (msg) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            result = 0;
            return true;
        case WM_CLOSE:
            // Always handled: before the engine's end the window cannot be closed (Alt+F4 included).
            if (m_finished) Leave();
            result = 0;
            return true;
        default:
            return false;
    }
}

void CProgressWnd::OnCommand(int id) {
    switch (id) {
        case kClose:
            if (m_finished) Leave();
            break;
        case kDone:
        case kDecline:
            Leave();
            break;
        case kAccept:
            OpenQuestionnaire();
            break;
        default:
            break;
    }
}

void CProgressWnd::Leave() {
    HideWnd();
    NotifyStep(kStepProgress, 0);
}

void CProgressWnd::OnUninstallStart() {
    Log(L"OnUninstallStart callback...");
    m_installDate = ReadInstallDate();
}

void CProgressWnd::OnProgress(int nProgress) {
    if (m_bar) m_bar->SetPos(static_cast<unsigned long long>(nProgress < 0 ? 0 : nProgress), TRUE);
    Log(L"Progress: %d", nProgress);
}

void CProgressWnd::OnUninstallEnd() {
    if (!m_realEnd.IsValid()) m_realEnd.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    WriteUninstallDate();
    ReportUninstallLifetime(m_installDate);
    if (m_silent) {
        HideWnd();
        NotifyStep(kStepProgress, 0);
        return;
    }
    m_finished = TRUE;
    if (m_bar) m_bar->SetPos(m_bar->GetRange(), FALSE);  // the removal is complete: the last value heard is 100 %
    if (ILayerControl* close = RootView()->FindChild(kClose)) close->SetEnabled(TRUE, FALSE);
    ShowCompletionPage();
    InvalidateLayer(nullptr, TRUE);
    Log(L"uninstall end callback");
}

void CProgressWnd::ShowCompletionPage() {
    CLayerControlRootView* root = RootView();
    if (ILayerControl* bar = root->FindChild(kBar)) bar->SetVisible(FALSE, FALSE);
    if (ILayerControl* running = root->FindChild(kRunningText)) running->SetVisible(FALSE, FALSE);
    if (!QuestionnaireUrl().empty()) {
        if (m_completion) m_completion->SetVisible(TRUE, FALSE);
        Report(L"question_show");
        return;
    }
    if (ILayerControl* thanks = root->FindChild(kThanksText)) thanks->SetVisible(TRUE, FALSE);
    if (ILayerControl* done = root->FindChild(kDone)) done->SetVisible(TRUE, FALSE);
}

void CProgressWnd::OpenQuestionnaire() {
    OpenWebAddress(QuestionnaireUrl(), kQuestionnaire);
    Report(L"question_yes");
    Leave();
}

void CProgressWnd::OnRealUninstallEnd() {
    if (m_realEnd.IsValid()) SetEvent(m_realEnd.Get());
    Log(L"CInstallingModel::OnRealInstallEnd");
}

BOOL CProgressWnd::WaitRealEnd() {
    if (!m_realEnd.IsValid()) return FALSE;
    return WaitForSingleObject(m_realEnd.Get(), kRealEndWaitMs) == WAIT_OBJECT_0;
}
