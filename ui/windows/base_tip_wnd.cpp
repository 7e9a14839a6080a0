#include "ui/windows/base_tip_wnd.h"

#include <shlwapi.h>

#include "base/product.h"
#include "engine/programs/helper_calls.h"
#include "engine/uninstall_task.h"
#include "net/statistic.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/tip_controls.h"
#include "ui/windows/window_place.h"

namespace {
constexpr int kBodyTop = 46;  // the title band of the background picture ends here
}  // namespace

CBaseTipWnd::CBaseTipWnd(IUninstallTask* task, int height) : m_task(task), m_height(height) {}

CBaseTipWnd::~CBaseTipWnd() {
    if (IsAlive()) DestroyWindow(Handle());
}

void CBaseTipWnd::ShowWnd() {
    if (!IsAlive()) CreateLayer();
    if (IsAlive()) ShowWindow(Handle(), SW_SHOWNORMAL);
    if (CStatistic* statistics = Statistics()) statistics->Report(L"uninst_cancel_set", L"", 0);
}

void CBaseTipWnd::OnInitLayer() {
    RECT anchor = {};
    if (m_anchorWnd) GetWindowRect(m_anchorWnd, &anchor);
    SetWindowPos(Handle(), nullptr, anchor.left, anchor.top, Scaled(m_width), Scaled(m_height),
                 SWP_NOREDRAW | SWP_NOZORDER);
    KeepInWorkArea(Handle());  // before the forms are placed over the body

    using namespace TipControls;
    CLayerControlGroup* root = RootView();
    const int right = m_width;
    AddGroup(this, root, NextDecorativeId(), 0, 0, m_width, m_height, RGB(255, 255, 255));
    if (!m_title.empty()) SetWindowTextW(Handle(), m_title.c_str());
    SetDefaultControls({TipIds::kContinue});
    SetCancelControl(TipIds::kClose);
    SetCaptionControls({TipIds::kMinimize, TipIds::kClose});
    CLayerImageCtrl* background =
        AddPicture(this, root, TipIds::kBackground, 0, 0, m_width, m_height, Skin::kImageWindowBackground);
    background->SetNineGrid(Skin::kBackgroundCentre);
    AddButton(this, root, TipIds::kClose, right - 28, 16, 18, 18, Skin::kImageClose)->SetAccessibleName(L"关闭");
    AddButton(this, root, TipIds::kMinimize, right - 60, 22, 20, 6, Skin::kImageMinimize)->SetAccessibleName(L"最小化");
    BuildTipControls();
}

bool CBaseTipWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result)) return true;
    if (msg != WM_COMMAND) return false;
    const int id = LOWORD(wParam);
    result = 0;
    if (OnTipCommand(id)) return true;
    if (id == TipIds::kClose) {
        CloseTip();
        return true;
    }
    if (id == TipIds::kMinimize) {
        ShowWindow(hwnd, SW_MINIMIZE);
        return true;
    }
    return false;
}

void CBaseTipWnd::CloseTip() {
    HideWnd();
    NotifyStep(kStepTip, 0);
}

void CBaseTipWnd::StartProduct(const wchar_t* parameters) {
    wchar_t path[MAX_PATH] = {};
    if (m_task) m_task->GetInstallDir(path, MAX_PATH);
    PathAppendW(path, Product::kMainProgram);
    RunProgram(path, parameters, SW_SHOWNORMAL, true, false, nullptr, INFINITE);
}

void CBaseTipWnd::ResizeTip(int height, const RECT& centre) {
    m_height = height;
    SetWindowPos(Handle(), nullptr, 0, 0, Scaled(m_width), Scaled(height), SWP_NOZORDER | SWP_NOMOVE);
    RECT client = {};
    GetClientRect(Handle(), &client);
    if (auto* background = static_cast<CLayerImageCtrl*>(RootView()->FindChild(TipIds::kBackground))) {
        background->SetRect(client, TRUE);
        background->SetNineGrid(centre);
    }
}

void CBaseTipWnd::PlaceOverBody(HWND form) {
    if (!form || !IsWindow(form)) return;
    RECT rect = {};
    GetWindowRect(Handle(), &rect);
    SetWindowPos(form, nullptr, rect.left + Scaled(1), rect.top + Scaled(kBodyTop), 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

void CBaseTipWnd::ChainForm(CLayerWindowBase* form) {
    ChainFocus(form->Handle());
    form->ChainFocus(Handle());
}

void CBaseTipWnd::HideForm(HWND form) {
    const bool hadKeys = GetActiveWindow() == form;
    ShowWindow(form, SW_HIDE);
    if (hadKeys) SetForegroundWindow(Handle());
}
