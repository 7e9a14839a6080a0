#include <gtest/gtest.h>

#include <string>

#include "engine/removal/runonce_line.h"

namespace {

TEST(RunOnceLineTest, PathsAreQuotedLiterally) {
    const struct {
        const char* format;
        std::string path;
        const char* line;
    } cases[] = {
        {RunOnceLine::kDeleteFile, "C:\\.temp\\a.dll", "del /q \"C:\\.temp\\a.dll\" \r\n"},
        {RunOnceLine::kRemoveTree, "C:\\.temp\\dir & more", "rd /s /q \"C:\\.temp\\dir & more\" \r\n"},
        {RunOnceLine::kRemoveEmptyDir, "D:\\.temp", "rd /q \"D:\\.temp\" \r\n"},
        // cmd expands %NAME% even inside quotes: doubled, the name stays as it is on disk.
        {RunOnceLine::kDeleteFile, "C:\\.temp\\%WINDIR%\\100%", "del /q \"C:\\.temp\\%%WINDIR%%\\100%%\" \r\n"},
        // A format directive in the path is text, not a directive.
        {RunOnceLine::kDeleteFile, "C:\\%s%n", "del /q \"C:\\%%s%%n\" \r\n"},
        // Double-byte code-page text passes through byte for byte (GBK for "统计").
        {RunOnceLine::kDeleteFile, "C:\\\xcd\xb3\xbc\xc6", "del /q \"C:\\\xcd\xb3\xbc\xc6\" \r\n"},
    };
    for (const auto& c : cases) {
        std::string line;
        ASSERT_TRUE(FormatRunOnceLine(c.format, c.path, 519, &line)) << c.path;
        EXPECT_EQ(line, c.line);
    }
}

TEST(RunOnceLineTest, PathsThatWouldChangeTheCommandAreRefused) {
    for (const std::string& path : {std::string(), std::string("C:\\a\" & del /q C:\\*"), std::string("C:\\a\r\ndel x"),
                                    std::string("C:\\a\nb"), std::string("C:\\a\0b", 5), std::string("C:\\\x1a")}) {
        std::string line = "untouched";
        EXPECT_FALSE(FormatRunOnceLine(RunOnceLine::kDeleteFile, path, 519, &line)) << path;
        EXPECT_EQ(line, "untouched");
    }
}

TEST(RunOnceLineTest, LineLengthLimitCountsTheEscapedLine) {
    // "del /q \"" + path + "\" \r\n" is 12 bytes around the path.
    std::string line;
    EXPECT_TRUE(FormatRunOnceLine(RunOnceLine::kDeleteFile, std::string(507, 'a'), 519, &line));
    EXPECT_EQ(line.size(), 519u);
    EXPECT_FALSE(FormatRunOnceLine(RunOnceLine::kDeleteFile, std::string(508, 'a'), 519, &line));
    EXPECT_FALSE(FormatRunOnceLine(RunOnceLine::kDeleteFile, std::string(500, 'a') + "%%%%", 519, &line));
    EXPECT_TRUE(FormatRunOnceLine(RunOnceLine::kDeleteFile, std::string(503, 'a') + "%%", 519, &line));
}

}  // namespace
