#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/caller_token.h"
#include "app/command_parser.h"
#include "app/relaunch.h"
#include "app/relaunch_folder.h"
#include "base/cipher.h"
#include "base/paths.h"

namespace {

TEST(RelaunchTest, ParentNameDropsDirectoryAndExtension) {
    struct {
        const wchar_t* path;
        const wchar_t* ex1;
    } cases[] = {
        {L"C:\\Windows\\explorer.exe", L"explorer"},
        {L"C:\\tools\\runner", L""},  // no extension
        {L"explorer.exe", L""},       // no backslash
        {L"", L""},
        {L"C:\\a.b\\setup.v2.exe", L"setup.v2"},  // only the last dot counts
    };
    for (const auto& c : cases) EXPECT_EQ(ParentNameWithoutExtension(c.path), c.ex1) << c.path;
}

TEST(RelaunchTest, ChildCommandLineHasTwoBlanksBeforeEachSwitch) {
    EXPECT_EQ(BuildChildCommandLine({L"/S"}, true, L"tok=="), L"/S  /READYUNINSTALL  /CHK=tok==");
    EXPECT_EQ(BuildChildCommandLine({}, false, L"ignored"), L"  /READYUNINSTALL");
    EXPECT_EQ(BuildChildCommandLine({L"/X", L"/K"}, false, L""), L"/X /K  /READYUNINSTALL");
    // The copy learns that its exit code is read.
    EXPECT_EQ(BuildChildCommandLine({L"/S", L"/resultcodes"}, true, L"t"), L"/S /resultcodes  /READYUNINSTALL  /CHK=t");
    // The caller's own relaunch switches are dropped: the relaunch appends its own.
    EXPECT_EQ(BuildChildCommandLine({L"/chk=forged", L"/S", L" /READYUNINSTALL"}, true, L"t"),
              L"/S  /READYUNINSTALL  /CHK=t");
}

TEST(RelaunchTest, ArgumentsAreQuotedForTheSplitter) {
    const struct {
        const wchar_t* argument;
        const wchar_t* quoted;
    } cases[] = {
        {L"/S", L"/S"},
        {L"", L"\"\""},
        {L"a b", L"\"a b\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"C:\\a b\\", L"\"C:\\a b\\\\\""},  // a closing backslash is doubled before the closing quote
        {L"C:\\dir\\x", L"C:\\dir\\x"},      // backslashes not before a quote stay single
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
}

// Whatever the caller's tail, the child sees the caller's arguments unchanged plus the relaunch
// switches: an unbalanced quote cannot swallow them, so the copy never takes itself for a first start.
TEST(RelaunchTest, ChildSeesTheSameArgumentsAndTheRelaunchSwitches) {
    const wchar_t* tails[] = {
        L"/S \"",
        L"/S \"/K",
        L"\"",
        L"/Z \"a b",
        L"/S /X=\"C:\\a b\\\" tail",
        L"\"/K\" a\\\\\"b\" c",
        L"/S   \t/REPORT=\"C:\\r e\\out.json\"",
        L"/S /CHK=forged /READYUNINSTALL",
        L"",
    };
    for (const wchar_t* tail : tails) {
        CCommandParser parent;
        ASSERT_TRUE(parent.Parse(tail));
        std::wstring line = BuildChildCommandLine(parent.Arguments(), parent.IsSilent(), L"tok==");
        CCommandParser child;
        ASSERT_TRUE(child.Parse(line));
        std::vector<std::wstring> expected;
        for (const std::wstring& argument : parent.Arguments()) {
            std::wstring key = argument.substr(0, argument.find(L'='));
            if (_wcsicmp(key.c_str(), L"/CHK") != 0 && _wcsicmp(key.c_str(), L"/READYUNINSTALL") != 0)
                expected.push_back(argument);
        }
        expected.push_back(L"/READYUNINSTALL");
        if (parent.IsSilent()) expected.push_back(L"/CHK=tok==");
        EXPECT_EQ(child.Arguments(), expected) << tail;
        EXPECT_TRUE(child.HasKey(L"/READYUNINSTALL")) << tail;
        EXPECT_EQ(child.IsSilent(), parent.IsSilent()) << tail;
        std::wstring token;
        EXPECT_EQ(child.GetValue(L"/CHK", &token) && token == L"tok==", parent.IsSilent()) << tail;
    }
}

TEST(RelaunchTest, OnlyAGuidDirectoryInTheTemporaryDirectoryIsARelaunchDirectory) {
    const std::wstring temp = Paths::TempDirectory();
    const struct {
        std::wstring dir;
        bool relaunch;
    } cases[] = {
        {temp + L"{0123ABCD-0123-abcd-0123-456789ABCDEF}.tmp", true},
        {temp + L"{0123ABCD-0123-abcd-0123-456789ABCDEF}.tmp\\sub", false},
        {temp + L"other\\{0123ABCD-0123-abcd-0123-456789ABCDEF}.tmp", false},
        {L"C:\\Program Files\\{0123ABCD-0123-abcd-0123-456789ABCDEF}.tmp", false},
        {temp + L"Korvelia", false},
        {Paths::NewGuidTempName(temp), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRelaunchDirectory(c.dir), c.relaunch) << std::string(c.dir.begin(), c.dir.end());
}

TEST(CallerTokenTest, OnlyATokenMadeUnderThisMachinesIdentifierIsValid) {
    std::wstring token = MakeCallerToken();
    ASSERT_FALSE(token.empty());
    EXPECT_TRUE(IsValidCallerToken(token));
    EXPECT_FALSE(IsValidCallerToken(EncryptText(L"nhifsni", L"another machine")));
    EXPECT_FALSE(IsValidCallerToken(L""));
    EXPECT_FALSE(IsValidCallerToken(L"not base64 at all"));
}

}  // namespace
