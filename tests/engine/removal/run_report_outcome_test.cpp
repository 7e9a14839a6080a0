// How the run report decides the outcome of a run, and that its summary carries it beside every
// earlier field.
#include <gtest/gtest.h>

#include <cJSON.h>

#include <string>

#include "engine/removal/run_report.h"
#include "engine/removal/run_summary_text.h"

namespace {

const std::wstring kOwnFolder = L"C:\\users\\root\\Temp\\{6F1C0B7A-0000-4a4a-8888-000000000001}.tmp";
const std::wstring kLookAlike = kOwnFolder + L"x\\a.dll";  // in a folder whose name only begins alike
const std::wstring kFirstStart = L"C:\\Program Files\\Korvelia\\Uninstall.exe";
const std::wstring kFirstStartAside = L"C:\\users\\root\\Temp\\{0D2E3F40-0000-4b4b-9999-000000000002}.tmp";
const std::wstring kProgramAside = L"D:\\.temp\\{1A2B3C4D-0000-4c4c-aaaa-000000000003}.tmp";

struct OutcomeCase {
    const char* name;
    bool started, completed, failed, restored;
    const wchar_t* scheduled;  // one scheduled path, or null
    RunOutcome outcome;
};

TEST(RunReportOutcomeTest, OutcomeFollowsWhatTheRunReached) {
    const OutcomeCase cases[] = {
        {"wizard left before uninstalling", false, false, false, false, nullptr, RunOutcome::kKept},
        {"uninstall ran to its end", true, true, false, false, nullptr, RunOutcome::kRemoved},
        {"uninstall interrupted", true, false, false, false, nullptr, RunOutcome::kFailed},
        {"refused before the engine", false, false, true, false, nullptr, RunOutcome::kFailed},
        {"crash after the end", true, true, true, false, nullptr, RunOutcome::kFailed},
        {"a product file waits", true, true, false, false, L"C:\\Program Files\\Korvelia\\qalmex.exe",
         RunOutcome::kRestartNeeded},
        {"the copy's own folder waits", true, true, false, false, kOwnFolder.c_str(), RunOutcome::kRemoved},
        {"a file of the copy waits", true, true, false, false,
         L"C:\\users\\root\\Temp\\{6F1C0B7A-0000-4A4A-8888-000000000001}.TMP\\Uninstall.exe", RunOutcome::kRemoved},
        {"a folder named like the copy's waits", true, true, false, false, kLookAlike.c_str(),
         RunOutcome::kRestartNeeded},
        {"the waiting first start's program", true, true, false, false, kFirstStart.c_str(), RunOutcome::kRemoved},
        {"the first start's program moved aside", true, true, false, false, kFirstStartAside.c_str(),
         RunOutcome::kRemoved},
        {"the drive's aside folder once empty", true, true, false, false, L"d:\\.TEMP", RunOutcome::kRemoved},
        {"a product program moved aside", true, true, false, false, kProgramAside.c_str(), RunOutcome::kRestartNeeded},
        {"restore reached its end", false, false, false, true, nullptr, RunOutcome::kRestored},
    };
    for (const OutcomeCase& c : cases) {
        CRunReport report;
        report.SetOwnFolder(kOwnFolder);
        report.AddOwnEntry(kFirstStart);
        report.AddOwnEntry(L"D:\\.temp");
        report.MovedAside(kFirstStart, kFirstStartAside);
        report.MovedAside(L"C:\\Program Files\\Korvelia\\qalmex.exe", kProgramAside);
        if (c.started) report.SetUninstallStarted();
        if (c.scheduled) report.Scheduled(c.scheduled);
        if (c.completed) report.SetCompleted();
        if (c.restored) report.SetRestored();
        if (c.failed) report.SetFailed();
        EXPECT_EQ(report.Outcome(), c.outcome) << c.name;
    }
}

TEST(RunReportOutcomeTest, NoOwnFolderKeepsEveryScheduledPath) {
    CRunReport report;
    report.SetUninstallStarted();
    report.Scheduled(L"C:\\Program Files\\Korvelia\\Utils\\7z.dll");
    report.SetCompleted();
    EXPECT_EQ(report.Outcome(), RunOutcome::kRestartNeeded);
}

TEST(RunReportOutcomeTest, SummaryCarriesOutcomeAndExitCodeBesideEveryField) {
    const struct {
        bool failed;
        const char* outcome;
        int exitCode;
    } cases[] = {{false, "restart_needed", 3010}, {true, "failed", 1603}};
    for (const auto& c : cases) {
        CRunReport report;
        report.SetUninstallStarted();
        report.Scheduled(L"C:\\Program Files\\Korvelia\\qalmex.exe");
        report.SetCompleted();
        if (c.failed) report.SetNotCompleted();
        const std::string json = report.ToJson(L"uninstall");
        EXPECT_TRUE(IsRunSummaryText(json)) << json;
        cJSON* root = cJSON_Parse(json.c_str());
        ASSERT_NE(root, nullptr);
        const cJSON* outcome = cJSON_GetObjectItemCaseSensitive(root, "outcome");
        const cJSON* exitCode = cJSON_GetObjectItemCaseSensitive(root, "exit_code");
        ASSERT_TRUE(cJSON_IsString(outcome)) << json;
        ASSERT_TRUE(cJSON_IsNumber(exitCode)) << json;
        EXPECT_EQ(std::string(outcome->valuestring), c.outcome);
        EXPECT_EQ(exitCode->valueint, c.exitCode);
        for (const char* field : {"road", "completed", "counts", "removed", "scheduled", "left_alone", "failed"})
            EXPECT_NE(cJSON_GetObjectItemCaseSensitive(root, field), nullptr) << field;
        cJSON_Delete(root);
    }
}

}  // namespace
