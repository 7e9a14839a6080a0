#include "engine/activity_step.h"

#include <windows.h>

#include "base/log.h"
#include "net/activity_report.h"

void ReportUninstallActivity(const std::wstring& channel, const std::wstring& mainProgramVersion) {
    DWORD reportResult = ReportActivity("set", channel, mainProgramVersion);
    Log(L"re unistinfo ret=%lu", reportResult);
}
