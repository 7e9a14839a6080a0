#include <windows.h>

#include "app/command_parser.h"
#include "app/crash_guard.h"
#include "app/startup.h"
#include "base/log.h"
#include "engine/removal/run_report.h"

namespace {

// True when `file` was last written before this process started (a summary of an earlier run).
bool WrittenBeforeThisProcess(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME created, exited, kernel, user;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        !GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return false;
    return CompareFileTime(&data.ftLastWriteTime, &created) < 0;
}

// The road the command line chose (the start-up sequence takes it from the same switches).
const wchar_t* RoadTaken(const CCommandParser& parser) {
    if (!parser.HasKey(L"/READYUNINSTALL")) return L"first_start";
    return parser.HasKey(L"/K") ? L"restore" : L"uninstall";
}

// "/REPORT=<file>": the summary of the run, written by the process that ends it. A first start that
// handed over to its copy only removes an older summary, so that a reader waits for the copy's. A file
// at the path that is not an earlier summary is somebody's: it is kept, and no summary is written.
void FinishRunReport() {
    CCommandParser* parser = CommandLine();
    std::wstring file = parser ? parser->ReportPath() : std::wstring();
    if (file.empty()) return;
    const bool handedOver = RunReport().IsHandedOver();
    if (handedOver && !WrittenBeforeThisProcess(file)) return;  // never the copy's own summary
    if (RemoveEarlierSummary(file) == EarlierReport::kForeign) {
        Log(L"report file %s is not the summary of an earlier run, kept, no report written", file.c_str());
        return;
    }
    if (!handedOver && !RunReport().WriteTo(file, RoadTaken(*parser))) Log(L"write report %s failed", file.c_str());
}

// The logger is never destroyed, so nothing writes its last lines at exit: lines that waited for room
// on the temporary drive get a last chance here.
void FlushLog() { Logger().WriteOut(); }

// A crash ends the run where it stands: the summary, if one was asked for, says it did not complete.
void FinishCrashedRunReport() {
    RunReport().SetNotCompleted();
    FinishRunReport();
    FlushLog();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR tail, int show) {
    InstallCrashGuard(&FinishCrashedRunReport);
    int code = RunUninstaller(instance, tail, show);
    FinishRunReport();
    FlushLog();
    return code;
}
