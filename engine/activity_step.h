#pragma once
#include <string>

// The sequence's report to the activity service, after the end was shown: this machine uninstalled
// the product ("set"), with the channel identifier and the main program's version that the engine
// read before the sequence removed them. Blocks for at most kActivityTimeoutMs (net/activity_report.h)
// and logs the service's answer, "re unistinfo ret=%lu".
void ReportUninstallActivity(const std::wstring& channel, const std::wstring& mainProgramVersion);
