#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

#include "base/log.h"
#include "tests/harness/testing.h"

using testing_support::ReadFileBytes;
using testing_support::ScratchDir;

namespace {

// Lines are "YYYY-MM-DD hh:mm:ss " + text + CR LF; strips the 20-character time stamps.
std::string WithoutStamps(const std::string& file) {
    std::string out;
    size_t pos = 0;
    while (pos < file.size()) {
        size_t end = file.find('\n', pos);
        std::string line = file.substr(pos, end == std::string::npos ? std::string::npos : end - pos + 1);
        if (line.size() > 20 && line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[19] == ' ')
            line = line.substr(20);
        out += line;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return out;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { setlocale(LC_ALL, "chs"); }
    ScratchDir dir;
    std::wstring path = dir / L"korvel_uninst.log";
};

TEST_F(LogTest, LinesBeforeOpenAreWrittenAfterTheHeaderOnce) {
    CSmartLogger logger;
    logger.AppendLine(L"early");
    EXPECT_FALSE(logger.WriteOut());
    logger.Open(path);
    logger.AppendLine(L"ends in newline\n");
    EXPECT_TRUE(logger.WriteOut());
    logger.AppendLine(L"second write");
    EXPECT_TRUE(logger.WriteOut());

    std::string file = ReadFileBytes(path);
    // The header's own "\r\n" becomes CR CR LF in text mode; two blanks before the closing signs.
    ASSERT_EQ(file.rfind("\r\r\n================== Start Log:", 0), 0u) << file;
    size_t headerEnd = file.find(" ==================\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    EXPECT_EQ(file[headerEnd - 1], ' ');
    EXPECT_EQ(WithoutStamps(file.substr(headerEnd + 21)), "early\r\nends in newline\r\nsecond write\r\n");
    EXPECT_EQ(file.find("Start Log", headerEnd), std::string::npos) << "header written twice";
}

TEST_F(LogTest, TwoLoggersAppendEachWithItsOwnHeader) {
    for (int run = 0; run < 2; ++run) {
        CSmartLogger logger;
        logger.Open(path);
        logger.AppendLine(L"run");
        logger.WriteOut();
    }
    std::string file = ReadFileBytes(path);
    size_t first = file.find("Start Log:");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(file.find("Start Log:", first + 1), std::string::npos);
}

TEST_F(LogTest, TextIsWrittenInCodePage936) {
    CSmartLogger logger;
    logger.Open(path);
    logger.AppendLine(L"卸载 100%");
    logger.WriteOut();
    std::string file = ReadFileBytes(path);
    // GBK bytes of 卸 (D0 B6) and 载 (D4 D8).
    EXPECT_NE(file.find("\xD0\xB6\xD4\xD8 100%\r\n"), std::string::npos);
}

// What the runtime's own text-mode stream writes for `text` in the current locale.
std::string TextModeBytes(const std::wstring& path, const std::wstring& text) {
    FILE* file = _wfopen(path.c_str(), L"wt");
    if (!file) return std::string();
    fputws(text.c_str(), file);
    fclose(file);
    return ReadFileBytes(path);
}

TEST_F(LogTest, EveryLineIsWrittenWholeAndRepresentableLinesKeepTheirBytes) {
    const std::wstring representable[] = {L"start delete all files in C:\\Program Files\\卸载\n", L"100% done, é\n"};
    const std::wstring foreign = L"start delete all files in C:\\Program Files\\K\x00F8rvelia\x2713 \x0E01!";
    CSmartLogger logger;
    logger.Open(path);
    for (const auto& line : representable) logger.AppendLine(line);
    logger.AppendLine(foreign);
    logger.AppendLine(L"next line");
    ASSERT_TRUE(logger.WriteOut());
    logger.Close();

    std::string file = WithoutStamps(ReadFileBytes(path));
    std::string expected;
    for (const auto& line : representable) expected += TextModeBytes(dir / L"reference.txt", line);
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(file.find(expected), std::string::npos) << file;
    // Characters code page 936 lacks become "?"; the line keeps its end and the next line follows.
    size_t at = file.find("start delete all files in C:\\Program Files\\K");
    ASSERT_NE(at, std::string::npos) << file;
    std::string rest = file.substr(at);
    ASSERT_NE(rest.find("\r\n"), std::string::npos) << rest;
    EXPECT_EQ(rest.find("\r\nnext line\r\n"), rest.find("\r\n")) << rest;
    EXPECT_NE(rest.find("rvelia? ?!\r\n"), std::string::npos) << rest;
}

TEST_F(LogTest, PendingLinesAreForcedOutAfterOneHundred) {
    CSmartLogger logger;
    logger.Open(path);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(logger.AppendLine(L"x"), static_cast<size_t>(i + 1));
    EXPECT_TRUE(ReadFileBytes(path).empty());
    EXPECT_EQ(logger.AppendLine(L"x"), 0u);  // the 101st line wrote all of them
    EXPECT_FALSE(ReadFileBytes(path).empty());
}

TEST_F(LogTest, OpenDiscardsOnlyFilesLargerThanOneGiB) {
    struct Case {
        unsigned long long size;
        bool survives;
    } cases[] = {{CSmartLogger::kMaxFileSize, true}, {CSmartLogger::kMaxFileSize + 1, false}};
    for (const Case& c : cases) {
        {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            LARGE_INTEGER size;
            size.QuadPart = static_cast<LONGLONG>(c.size);
            SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
            SetEndOfFile(file);
            CloseHandle(file);
        }
        CSmartLogger logger;
        logger.Open(path);
        EXPECT_EQ(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES, c.survives) << c.size;
        DeleteFileW(path.c_str());
    }
}

TEST_F(LogTest, LogFunctionDropsMessagesLongerThan511Characters) {
    Logger().Open(path);
    std::wstring exact(511, L'a'), tooLong(600, L'b');
    Log(L"%s", exact.c_str());
    Log(L"%s", tooLong.c_str());
    Log(L"percent %s and %d%%", L"wide", 42);
    std::string file = ReadFileBytes(path);
    EXPECT_NE(file.find(std::string(511, 'a') + "\r\n"), std::string::npos);
    EXPECT_EQ(file.find('b'), std::string::npos);
    EXPECT_NE(file.find("percent wide and 42%\r\n"), std::string::npos);
}

// The log's folder cannot be made while a file holds its name (as when the temporary drive is full, no
// write gets through): lines wait, and once the file can be written it gets the header, then a count of
// the oldest lines dropped beyond the limit, then the rest in order.
TEST_F(LogTest, LinesWaitUntilTheFileCanBeWritten) {
    struct Case {
        size_t lines;
        size_t dropped;
    } cases[] = {{3, 0}, {CSmartLogger::kMaxKept, 0}, {CSmartLogger::kMaxKept + 7, 7}};
    for (const Case& c : cases) {
        const std::wstring blocker = dir / L"blocked";
        const std::wstring blockedPath = blocker + L"\\korvel_uninst.log";
        ASSERT_TRUE(testing_support::WriteFileBytes(blocker, "a file where the log's folder should be"));
        CSmartLogger logger;
        logger.Open(blockedPath);
        for (size_t i = 0; i < c.lines; ++i) {
            logger.AppendLine(L"line " + std::to_wstring(i));
            EXPECT_FALSE(logger.WriteOut());
        }
        ASSERT_TRUE(DeleteFileW(blocker.c_str()));
        EXPECT_TRUE(logger.WriteOut());
        logger.AppendLine(L"written");
        EXPECT_TRUE(logger.WriteOut());
        logger.Close();

        std::string file = ReadFileBytes(blockedPath);
        size_t headerEnd = file.find(" ==================\r\n");
        ASSERT_EQ(file.rfind("\r\r\n================== Start Log:", 0), 0u) << c.lines;
        std::string expected;
        if (c.dropped)
            expected = "log: " + std::to_string(c.dropped) + " lines dropped while the log could not be written\r\n";
        for (size_t i = c.dropped; i < c.lines; ++i) expected += "line " + std::to_string(i) + "\r\n";
        expected += "written\r\n";
        EXPECT_EQ(WithoutStamps(file.substr(headerEnd + 21)), expected) << c.lines;
        testing_support::RemoveTree(blocker);
    }
}

// Threads that outlive the run (a helper call abandoned on its time-out, a statistics report) may log
// while the process ends, after the static objects are destroyed: the logger must still be there. In a
// child run of this program a handler registered before the logger exists runs after every static
// object of the logger's time has been destroyed, and logs.
void LogAtExit() { Log(L"logged while the process ends"); }

TEST(LogLifetimeTest, ProbeLogsWhileTheProcessEnds) {
    const wchar_t* path = _wgetenv(L"KORVEL_LOG_EXIT_PROBE");
    if (!path) return;  // only as the child of LoggerOutlivesTheStaticObjects
    atexit(LogAtExit);
    Logger().Open(path);
    Log(L"logged during the run");
}

TEST(LogLifetimeTest, LoggerOutlivesTheStaticObjects) {
    testing_support::ScratchDir dir;
    const std::wstring path = dir / L"korvel_uninst.log";
    ASSERT_TRUE(
        testing_support::RunSelfProbe(L"LogLifetimeTest.ProbeLogsWhileTheProcessEnds", L"KORVEL_LOG_EXIT_PROBE", path));
    std::string file = ReadFileBytes(path);
    EXPECT_NE(file.find("logged during the run\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("logged while the process ends\r\n"), std::string::npos) << file;
}

}  // namespace
