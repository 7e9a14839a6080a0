// A program that ends in a fault nobody handles, under the uninstaller's crash guard with the same last
// words as Uninstall.exe (the run summary, not completed). Only tests start it:
//   crash_probe <log file> <summary file> main|thread|window|sent
// "thread": the fault happens on a worker thread while the main thread waits for it.
// "window": in a window procedure, called by the system for a message the main thread dispatches.
// "sent": in a window procedure of the main thread, for a message a worker thread sends to it (the way
// the engine's worker runs calls on the window thread).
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

DWORD g_mainThread = 0;

DWORD WINAPI SendFaultingMessage(void* window) {
    SendMessageW(static_cast<HWND>(window), WM_APP, 0, 0);
    PostThreadMessageW(g_mainThread, WM_QUIT, 0, 0);
    return 0;
}

// Returns when the message loop outlives the fault, which the system dropped instead of reporting it.
int FaultInWindowProcedure(bool sentByWorker) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FaultingWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvelCrashProbeWnd";
    if (!RegisterClassW(&wc)) return 6;
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return 6;
    if (sentByWorker) {
        g_mainThread = GetCurrentThreadId();
        HANDLE worker = CreateThread(nullptr, 0, SendFaultingMessage, window, 0, nullptr);
        if (!worker) return 6;
        CloseHandle(worker);
    } else {
        PostMessageW(window, WM_APP, 0, 0);
        PostQuitMessage(0);
    }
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
    if (std::wstring(argv[3]) == L"window" || std::wstring(argv[3]) == L"sent")
        return FaultInWindowProcedure(std::wstring(argv[3]) == L"sent");
    Fault(nullptr);
    return 5;
}
