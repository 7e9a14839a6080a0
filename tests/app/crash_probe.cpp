// A program that ends in a fault nobody handles, under the uninstaller's crash guard with the same last
// words as Uninstall.exe (the run summary, not completed). Only tests start it:
//   crash_probe <log file> <summary file> main|thread|window
// "thread": the fault happens on a worker thread while the main thread waits for it.
// "window": in a window procedure, called by the system for a message the main thread dispatches.
#include <windows.h>

#include <string>

#include "app/crash_guard.h"
#include "base/log.h"
#include "engine/removal/run_report.h"

namespace {

std::wstring g_summary;

void WriteUnfinishedSummary() {
    RunReport().SetNotCompleted();
    RunReport().WriteTo(g_summary, L"uninstall");
}

DWORD WINAPI Fault(void*) {
    *static_cast<volatile int*>(nullptr) = 1;
    return 0;
}

LRESULT CALLBACK FaultingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) Fault(nullptr);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Returns when the message loop outlives the fault, which the system dropped instead of reporting it.
int FaultInWindowProcedure() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FaultingWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvelCrashProbeWnd";
    if (!RegisterClassW(&wc)) return 6;
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return 6;
    PostMessageW(window, WM_APP, 0, 0);
    PostQuitMessage(0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 7;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 2;
    Logger().Open(argv[1]);
    g_summary = argv[2];
    InstallCrashGuard(&WriteUnfinishedSummary);
    RunReport().Removed(L"C:\\Program Files\\Korvelia\\qalmex.exe");
    // The sequence's end was reached before the fault: the summary must still say "not completed".
    RunReport().SetCompleted();
    Log(L"crash probe armed");
    if (std::wstring(argv[3]) == L"thread") {
        HANDLE thread = CreateThread(nullptr, 0, Fault, nullptr, 0, nullptr);
        if (!thread) return 3;
        WaitForSingleObject(thread, 60000);
        return 4;  // the fault did not end the process
    }
    if (std::wstring(argv[3]) == L"window") return FaultInWindowProcedure();
    Fault(nullptr);
    return 5;
}
