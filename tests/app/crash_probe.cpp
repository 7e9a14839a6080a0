// A program that ends in a fault nobody handles, under the uninstaller's crash guard with the same last
// words as Uninstall.exe (the run summary, not completed). Only tests start it:
//   crash_probe <log file> <summary file> main|thread
// "thread": the fault happens on a worker thread while the main thread waits for it.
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
    Fault(nullptr);
    return 5;
}
