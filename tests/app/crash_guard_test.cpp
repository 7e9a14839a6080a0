// A crash ends the process at once, with one log line naming the fault, the exception code as the exit
// code, and the run summary written as not completed (tests/app/crash_probe.cpp faults on purpose).
#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"
#include "tests/harness/testing.h"

namespace {

using testing_support::BinDir;
using testing_support::ReadFileBytes;
using testing_support::RunChild;
using testing_support::ScratchDir;

TEST(CrashGuardTest, AFaultLogsOneLineWritesTheUnfinishedSummaryAndEndsTheProcess) {
    for (const wchar_t* where : {L"main", L"thread", L"window", L"sent"}) {
        ScratchDir scratch;
        const std::wstring log = scratch / L"crash.log", summary = scratch / L"summary.json";
        DWORD code = 0;
        // Without the guard the process would wait for a debugger: ending at all is the point.
        ASSERT_TRUE(RunChild(
            L"\"" + Paths::Join(BinDir(), L"crash_probe.exe") + L"\" \"" + log + L"\" \"" + summary + L"\" " + where,
            60000, &code))
            << "the faulting probe did not end (" << where << ")";
        EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)) << where;

        const std::string text = ReadFileBytes(log);
        EXPECT_NE(text.find("crash probe armed"), std::string::npos) << text;
        const size_t line = text.find("unhandled exception 0xC0000005 at crash_probe.exe+0x");
        EXPECT_NE(line, std::string::npos) << text;
        EXPECT_EQ(text.find("unhandled exception", line + 1), std::string::npos) << "more than one line: " << text;

        const std::string json = ReadFileBytes(summary);
        EXPECT_NE(json.find("\"completed\":false"), std::string::npos) << json;
        EXPECT_NE(json.find("qalmex.exe"), std::string::npos) << json;
    }
}

}  // namespace
