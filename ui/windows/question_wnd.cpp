#include "ui/windows/question_wnd.h"

#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/sysinfo.h"
#include "base/text.h"
#include "engine/uninstall_task.h"
#include "net/netlib_binding.h"
#include "net/report_values.h"
#include "net/service_hosts.h"
#include "net/statistic.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/layer_host_ctrl.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/control_builder.h"
#include "ui/windows/window_titles.h"
#include "ui/windows/leaving_answers.h"
#include "ui/windows/window_place.h"

namespace {

constexpr COLORREF kReasonText = 0x666666;
constexpr COLORREF kKeepText = 0xADA49B;
constexpr COLORREF kCancelText = 0x888888;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kSuggestionChars = 260;

const wchar_t* const kReasons[] = {L"推送过多",   L"广告过多",   L"有更好的选择",
                                   L"内容欠丰富", L"不健康内容", L"就是不喜欢"};
const POINT kReasonPlaces[] = {{30, 115}, {219, 115}, {392, 115}, {30, 154}, {219, 154}, {392, 154}};

}  // namespace

CQuestionWnd::~CQuestionWnd() { m_reasonRequest.Drop(); }

void CQuestionWnd::ShowWnd() {
    if (m_silent) {
        NotifyStep(kStepLeaveReason, 1);
        return;
    }
    CLayerStepWnd::ShowWnd();
    // The step replaces a window the user was working in: keys go to it from now on.
    if (IsAlive()) SetForegroundWindow(Handle());
}

void CQuestionWnd::DestroyWnd() {
    CLayerStepWnd::DestroyWnd();
    m_reasonRequest.Drop();
}

void CQuestionWnd::OnInitLayer() {
    PlaceAtAnchor(Handle(), m_anchorWnd, kWidth, kHeight);
    BuildControls();
}

void CQuestionWnd::BuildControls() {
    RECT client = {0, 0, kWidth, kHeight};
    const int right = client.right;
    CControlBuilder add(this, RootView());
    add.Picture(0, client, Skin::kImageWindowBackground, &Skin::kBackgroundCentre);
    add.Button(kClose, CControlBuilder::At(right - 28, 16, 18, 18), Skin::kImageClose)->SetAccessibleName(L"关闭");
    add.Button(kMinimize, CControlBuilder::At(right - 60, 22, 20, 6), Skin::kImageMinimize)
        ->SetAccessibleName(L"最小化");
    add.Label(0, CControlBuilder::At(30, 67, 450, 20), L"衷心希望你告诉我们离开的原因，让我们更好的改进产品",
              kReasonText, Skin::kFont17, 0);
    for (int i = 0; i < 6; ++i)
        add.Checkbox(kFirstReason + i, CControlBuilder::At(kReasonPlaces[i].x, kReasonPlaces[i].y, 115, 20),
                     Skin::kImageSquareCheck, kReasons[i], kReasonText, Skin::kFont14, FALSE);

    const RECT frameCentre = {3, 10, 7, 20};
    add.Picture(0, CControlBuilder::At(30, 196, 482, 80), Skin::kImageWhiteBar, &frameCentre);
    RECT editRect = Dpi::ScaleRect(RECT{31, 197, 510, 275}, GetDpi());
    if (m_suggestion.Create(Handle(), &editRect, L"", 0x56000080, 0, kSuggestion)) {
        if (CDefaultFontFace* fonts = CDefaultFontFace::Instance())
            SendMessageW(m_suggestion.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts->GetHFont(GetDpi())), FALSE);
        m_suggestion.SetHint(L"如有其他建议，请在这里告诉我们");
        SendMessageW(m_suggestion.Handle(), EM_LIMITTEXT, kSuggestionChars, 0);
        // Hosted in the tree, the box takes its place in the focus order (between reasons and keep-box).
        auto* host = new CLayerCtrl;
        host->Create(Handle(), this, kSuggestion, editRect);
        RootView()->AddChild(host);
        host->Attach(m_suggestion.Handle());
    }

    add.Checkbox(kKeepUserData, RECT{30, 305, 110, 334}, Skin::kImageRoundCheck, L"保留收藏", kKeepText, Skin::kFont12,
                 TRUE);
    if (m_task->CheckGameCenterVendor())
        add.Checkbox(kKeepGameLibrary, RECT{110, 305, 200, 334}, Skin::kImageRoundCheck, L"保留游戏库", kKeepText,
                     Skin::kFont12, m_task->IsGameCenterNotPlayed() ? FALSE : TRUE);

    // The task decides which of the two answers is the prominent one.
    const bool uninstallProminent = m_task->QueryOption() != FALSE;
    add.Button(kCancel, CControlBuilder::At(292, 307, 96, 32),
               uninstallProminent ? Skin::kImageOutlineButton : Skin::kImageSmallBlueButton, L"取消卸载",
               uninstallProminent ? kCancelText : kWhite, Skin::kFont14);
    add.Button(kConfirm, CControlBuilder::At(416, 307, 96, 32),
               uninstallProminent ? Skin::kImageSmallBlueButton : Skin::kImageOutlineButton, L"卸载",
               uninstallProminent ? kWhite : kCancelText, Skin::kFont14);
    SetDefaultControls({uninstallProminent ? kConfirm : kCancel});
    SetCancelControl(kClose);
    SetCaptionControls({kMinimize, kClose});
    SetWindowTextW(Handle(), WindowTitles::kUninstaller);
    AddArrowGroup({kFirstReason, kFirstReason + 1, kFirstReason + 2, kFirstReason + 3, kFirstReason + 4, kLastReason});
}

bool CQuestionWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result)) return true;
    result = 0;
    switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kClose:
                case kCancel:
                    Cancel(true);
                    return true;
                case kMinimize:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    return true;
                case kConfirm:
                    Confirm();
                    return true;
                default:
                    return false;
            }
        case WM_CLOSE:
            Cancel(false);
            return true;
        case WM_CTLCOLOREDIT:
            // A white box; the text colours stay as the edit box set them (its hint is grey).
            result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
            return true;
        default:
            return false;
    }
}

void CQuestionWnd::Cancel(bool report) {
    HideWnd();
    NotifyStep(kStepLeaveReason, 0);
    if (report && Statistics()) Statistics()->Report(L"uninst_cancel_question", nullptr, 0);
}

bool CQuestionWnd::IsChecked(int id) {
    auto* box = static_cast<CLayerCheckboxCtrl*>(RootView()->FindChild(id));
    return box && box->GetKind() == kKindCheckbox && box->GetCheck();
}

std::wstring CQuestionWnd::TickedReasons(wchar_t separator) {
    std::vector<bool> ticked;
    for (int id = kFirstReason; id <= kLastReason; ++id) ticked.push_back(IsChecked(id));
    return JoinTickedReasons(ticked, separator);
}

void CQuestionWnd::Confirm() {
    m_task->SetRemoveUserData(IsChecked(kKeepUserData) ? FALSE : TRUE);
    if (RootView()->FindChild(kKeepGameLibrary))
        m_task->SetUninstallGameCenter(IsChecked(kKeepGameLibrary) ? FALSE : TRUE);

    std::wstring suggestion = TrimSpace(m_suggestion.GetText()).substr(0, kSuggestionChars);
    SendReasonRequest(TickedReasons(L'|'), suggestion);
    SendAnswerUpload(TickedReasons(L','), suggestion);

    HideWnd();
    NotifyStep(kStepLeaveReason, 1);
}

void CQuestionWnd::SendReasonRequest(const std::wstring& reason, const std::wstring& suggestion) {
    if (reason.empty() && suggestion.empty()) return;
    wchar_t installDir[MAX_PATH] = {};
    m_task->GetInstallDir(installDir, MAX_PATH);
    std::wstring appver = GetFixedFileVersionText(Paths::Join(installDir, Product::kMainProgram));
    std::wstring modever = OwnFileVersion();
    std::wstring mid = MachineIdText();

    IHttpTask* task = CreateHttpTask(SharedNetLib());
    if (!task) return;  // without the network library nothing is sent
    m_reasonRequest.Hold(task);
    task->SetCallback(this);
    task->AddParamW(L"reason", reason.c_str());
    task->AddParam("suggest", WideToUtf8(suggestion).c_str());
    task->AddParamW(L"appver", appver.c_str());
    task->AddParamW(L"modever", modever.c_str());
    task->AddParamW(L"mid", mid.c_str());
    std::wstring url = std::wstring(L"http://") + ServiceHosts::WebService() + L"/live/uninstall/addUninstallReason?";
    task->Start(kHttpWithParams, url.c_str());
}

void CQuestionWnd::SendAnswerUpload(const std::wstring& check, const std::wstring& suggestion) {
    if (check.empty() && suggestion.empty()) return;
    wchar_t installDir[MAX_PATH] = {};
    m_task->GetInstallDir(installDir, MAX_PATH);
    m_uploader.SetMainProgram(Paths::Join(installDir, Product::kMainProgram).c_str());
    m_uploader.SubmitAnswer(check, suggestion);
}

// On a thread of the network library: only the holder is touched. The answer is not acted on.
void CQuestionWnd::OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) {
    if (!info || (info->state != kHttpFinished && info->state != kHttpFailed)) return;
    m_reasonRequest.DropIfHeld(task);
}
