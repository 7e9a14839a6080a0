#include <gtest/gtest.h>

#include <string>

#include "engine/removal/run_outcome.h"

namespace {

TEST(RunOutcomeTest, EachOutcomeHasItsNameAndInstallerCode) {
    const struct {
        RunOutcome outcome;
        const char* name;
        int exitCode;
    } cases[] = {
        {RunOutcome::kRemoved, "removed", 0},   {RunOutcome::kKept, "kept", 1602},
        {RunOutcome::kFailed, "failed", 1603},  {RunOutcome::kRestartNeeded, "restart_needed", 3010},
        {RunOutcome::kRestored, "restored", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(OutcomeName(c.outcome)), c.name);
        EXPECT_EQ(OutcomeExitCode(c.outcome), c.exitCode) << c.name;
    }
}

// The first start passes on what its copy ended with; a copy that died ends the run as failed.
TEST(RunOutcomeTest, OnlyTheFourCodesArePassedOn) {
    const struct {
        unsigned long copyCode;
        int relayed;
    } cases[] = {
        {0, 0},
        {1602, 1602},
        {1603, 1603},
        {3010, 3010},
        {1, 1603},
        {1601, 1603},
        {3011, 1603},
        {0xC0000005ul, 1603},  // an access violation's exception code
        {0xFFFFFFFFul, 1603},
        {259, 1603},  // STILL_ACTIVE
    };
    for (const auto& c : cases) EXPECT_EQ(RelayedExitCode(c.copyCode), c.relayed) << c.copyCode;
}

}  // namespace
