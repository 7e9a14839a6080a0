// Opens one retention tip the way the main window does: a stand-in main window (titled
// "KorvelTipAnchor", 542 x 468 at 200, 150) is shown, then hidden while the tip of the remedy opens at its
// place, with the network library of bin\netlib. The tip's step report is appended to the record file as
// "step <wParam> <lParam>", and the program ends as the main window would.
//   tip_harness.exe <remedy index> <installation directory> <record file>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/uninstall_task_factory.h"
#include "net/netlib_binding.h"
#include "base/paths.h"
#include "net/statistic.h"
#include "ui/toolkit/base_wnd.h"
#include "ui/toolkit/ui_resources.h"
#include "ui/toolkit/wizard_step.h"
#include "ui/windows/base_tip_wnd.h"
#include "ui/windows/tip_factory.h"

namespace {

std::wstring g_record;

void Record(const std::wstring& line) {
    FILE* file = _wfopen(g_record.c_str(), L"ab");
    if (!file) return;
    fprintf(file, "%ls\r\n", line.c_str());
    fclose(file);
}

LRESULT CALLBACK AnchorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WizardSteps::Report report;
    if (msg == WM_WIZARD_STEP && WizardSteps::Take(hwnd, &report)) {
        Record(L"step " + std::to_wstring(report.step) + L" " + std::to_wstring(report.argument));
        if (report.argument == 0) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeAnchor() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = AnchorProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"KorvelTipAnchorClass";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"KorvelTipAnchor", WS_POPUP, 200, 150, 542, 468, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    if (__argc < 4) return 2;
    const int remedy = _wtoi(__wargv[1]);
    g_record = __wargv[3];
    // The harness stands in for the uninstaller started from the installation directory it is given.
    std::optional<CInstallDirectory> installDir = CInstallDirectory::Prove(__wargv[2], Paths::ModuleDirectory());
    if (!installDir) return 2;
    UninstallTask()->SetInstallDir(std::move(*installDir));
    UiResources ui;
    // The build keeps the network library in bin\netlib, away from the test programs.
    SharedNetLib()->Load(Paths::Join(Paths::ModuleDirectory(), L"netlib\\VarUZ.dll"));

    HWND anchor = MakeAnchor();
    ShowWindow(anchor, SW_SHOWNORMAL);
    std::unique_ptr<CBaseTipWnd> tip(CreateTipWnd(remedy, UninstallTask()));
    if (!tip) return 3;
    ShowWindow(anchor, SW_HIDE);
    tip->SetNotifyWnd(anchor);
    tip->SetAnchorWnd(anchor);
    tip->ShowWnd();
    Record(L"shown");

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    tip->DestroyWnd();
    tip.reset();
    DestroyWindow(anchor);
    WaitForPendingReports(3000);
    Record(L"ended");
    return 0;
}
