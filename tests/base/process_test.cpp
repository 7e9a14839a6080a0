#include <gtest/gtest.h>

#include <windows.h>

#include <stdio.h>

#include <string>

#include "base/process.h"
#include "tests/harness/testing.h"

namespace {

// Runs in a child of the next test (skipped otherwise): writes the parent's identifier as the child
// learns it to the file named by KORVEL_PARENT_PROBE.
TEST(ProcessTest, ProbeParentForTheNextTest) {
    const wchar_t* out = _wgetenv(L"KORVEL_PARENT_PROBE");
    if (!out) GTEST_SKIP() << "only run by the parent-process test";
    ASSERT_TRUE(testing_support::WriteFileBytes(out, std::to_string(ParentProcessId())));
}

TEST(ProcessTest, AChildLearnsItsParent) {
    testing_support::ScratchDir dir;
    std::wstring out = dir / L"parent.txt";
    ASSERT_TRUE(testing_support::RunSelfProbe(L"ProcessTest.ProbeParentForTheNextTest", L"KORVEL_PARENT_PROBE", out));
    EXPECT_EQ(testing_support::ReadFileBytes(out), std::to_string(GetCurrentProcessId()));
}

}  // namespace
