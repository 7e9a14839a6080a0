#include <gtest/gtest.h>

#include "ui/windows/leaving_answers.h"

TEST(LeavingAnswersTest, TickedReasonsJoinInBoxOrder) {
    struct Case {
        std::vector<bool> ticked;
        wchar_t separator;
        const wchar_t* expected;
    } cases[] = {
        {{true, false, true, false, false, true}, L'|', L"1|3|6"},
        {{true, false, true, false, false, true}, L',', L"1,3,6"},
        {{false, false, false, false, false, false}, L'|', L""},
        {{false, false, false, false, true, false}, L',', L"5"},
        {{true, true, true, true, true, true}, L'|', L"1|2|3|4|5|6"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, JoinTickedReasons(c.ticked, c.separator));
}
