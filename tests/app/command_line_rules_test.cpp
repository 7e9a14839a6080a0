#include <gtest/gtest.h>

#include <string>

#include "app/command_line_rules.h"

namespace {

// One argument as the splitter hands it over (quotes and escapes already resolved).
TEST(CommandLineRulesTest, ArgumentBecomesKeyAndValue) {
    const struct {
        std::wstring arg;
        std::wstring key;
        const wchar_t* value;
    } cases[] = {
        {L"/readyuninstall", L"/READYUNINSTALL", L""},
        {L"/CHK=abc==", L"/CHK", L"abc=="},    // later "=" stay in the value
        {L"/chk=Ab/Cd+", L"/CHK", L"Ab/Cd+"},  // values keep their case
        {L"  /Y  =  v  ", L"/Y", L"v"},        // key and value trimmed
        {L"/X= \"word\"", L"/X", L"word"},     // trimmed, then unquoted
        {L"/X=\"", L"/X", L""},                // a lone quote becomes empty
        {L"/X=\"\"\"", L"/X", L"\""},          // one quote off each end only
        {L"=value", L"", L"value"},            // an empty key is a key like any other
        {L"=", L"", L""},
        {L"", L"", L""},
        {std::wstring(L"/A\0B=c", 6), std::wstring(L"/A\0B", 4), L"c"},  // an embedded zero stays
    };
    for (const auto& c : cases) {
        CommandSwitch entry = SplitCommandArgument(c.arg);
        EXPECT_EQ(entry.key, c.key) << c.arg.size();
        EXPECT_EQ(entry.value, c.value);
    }
}

TEST(CommandLineRulesTest, KeysIgnoreCase) {
    EXPECT_EQ(CommandKey(L"/ReadyUninstall"), L"/READYUNINSTALL");
    EXPECT_EQ(CommandKey(L"/s"), CommandKey(L"/S"));
    EXPECT_EQ(CommandKey(L""), L"");
}

// The result-codes switch is found only under its own name, in any case, with or without a value.
TEST(CommandLineRulesTest, ResultCodesSwitchIsMatchedByItsKeyOnly) {
    const struct {
        const wchar_t* arg;
        bool matches;
    } cases[] = {
        {L"/RESULTCODES", true},
        {L"/resultcodes", true},
        {L"/ResultCodes=1", true},
        {L" \t/RESULTCODES ", true},
        {L"/RESULTCODES=", true},
        {L"/RESULTCODE", false},
        {L"/RESULTCODESX", false},
        {L"RESULTCODES", false},
        {L"/RESULT CODES", false},
        {L"/S/RESULTCODES", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandArgument(c.arg).key == kResultCodesKey, c.matches) << c.arg;
}

// 32,767 characters with the null: the quoted program, one blank and the parameters must fit.
TEST(CommandLineRulesTest, ChildCommandLineFitsTheSystemLimitExactly) {
    const std::wstring program = L"C:\\T\\{0}.tmp\\Uninstall.exe";
    const size_t room = kMaxProcessCommandLine - program.size() - 4;
    const struct {
        std::wstring program;
        size_t parameters;
        bool fits;
    } cases[] = {
        {program, 0, true},
        {program, room, true},
        {program, room + 1, false},
        {std::wstring(kMaxProcessCommandLine - 4, L'p'), 0, true},
        {std::wstring(kMaxProcessCommandLine - 3, L'p'), 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsProcessCommandLine(c.program, std::wstring(c.parameters, L'a')), c.fits)
            << c.program.size() << " + " << c.parameters;
}

}  // namespace
