#include <gtest/gtest.h>

#include <string>

#include "engine/removal/run_summary_text.h"

namespace {

const std::string kSummary =
    "{\"road\":\"uninstall\",\"completed\":true,\"counts\":{\"removed\":1,\"scheduled\":0,\"left_alone\":0,"
    "\"failed\":0},\"removed\":[\"C:\\\\P\\\\qalmex.exe\"],\"scheduled\":[],\"left_alone\":[],\"failed\":[]}";

TEST(RunSummaryTextTest, OnlyASummaryOfAnEarlierRunIsRecognised) {
    const struct {
        const char* name;
        std::string text;
        bool summary;
    } cases[] = {
        {"a summary", kSummary, true},
        {"with a line end and other keys", kSummary.substr(0, kSummary.size() - 1) + ",\"extra\":1}\r\n", true},
        {"a first start's summary",
         "{\"road\":\"first_start\",\"completed\":false,\"counts\":{\"removed\":0,"
         "\"scheduled\":0,\"left_alone\":0,\"failed\":0},\"removed\":[],"
         "\"scheduled\":[],\"left_alone\":[],\"failed\":[]}",
         true},
        {"empty", "", false},
        {"text", "deployment finished\r\n", false},
        {"another object", "{\"name\":\"package\",\"version\":3}", false},
        {"road only", "{\"road\":\"stale\"}", false},
        {"an array of a summary", "[" + kSummary + "]", false},
        {"counts not an object",
         "{\"road\":\"u\",\"completed\":true,\"counts\":[],\"removed\":[],\"scheduled\":[],"
         "\"left_alone\":[],\"failed\":[]}",
         false},
        {"a list missing", kSummary.substr(0, kSummary.find(",\"failed\":[]")) + "}", false},
        {"road not a string", "{\"road\":1" + kSummary.substr(kSummary.find(",\"completed\"")), false},
        {"something after the object", kSummary + "{}", false},
        {"cut short", kSummary.substr(0, kSummary.size() - 1), false},
        {"a zero byte inside", kSummary.substr(0, 10) + std::string(1, '\0') + kSummary.substr(10), false},
        // This program never writes a byte-order mark or any other lead-in: such a file is somebody else's.
        {"behind a byte-order mark", "\xEF\xBB\xBF" + kSummary, false},
        {"behind a control character", "\x0B" + kSummary, false},
        {"behind white space", " \r\n" + kSummary, true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsRunSummaryText(c.text), c.summary) << c.name;
}

}  // namespace
