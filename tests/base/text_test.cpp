#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/text.h"

namespace {

TEST(TextTest, TrimSpaceTakesWhiteSpaceOffBothEnds) {
    const struct {
        std::wstring text, trimmed;
    } cases[] = {
        {L"", L""}, {L" \t\r\n", L""}, {L"  a b  ", L"a b"}, {L"\va\f", L"a"}, {L"a", L"a"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimSpace(c.text), c.trimmed) << c.text.size();
}

TEST(TextTest, CaseMappingChangesLettersOnly) {
    EXPECT_EQ(UpperCase(L"/Uninstall=C:\\x_1"), L"/UNINSTALL=C:\\X_1");
    EXPECT_EQ(LowerCase(L"Korvel PELMORA_7;"), L"korvel pelmora_7;");
    EXPECT_EQ(LowerCase(L""), L"");
}

TEST(TextTest, AsciiNarrowingMarksEveryOtherCharacter) {
    EXPECT_EQ(NarrowAscii(L"AB-12"), "AB-12");
    EXPECT_EQ(NarrowAscii(L"a\x00e9\x4e2d"), "a??");
    EXPECT_EQ(WidenAscii("AB\xe9"), std::wstring(L"AB\x00e9"));
}

// Paths compare as the file system does, beyond ASCII too; both helpers use the same table.
TEST(TextTest, PathsCompareIgnoringCaseBySystemTable) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {L"C:\\Program Files\\Korvel", L"c:\\PROGRAM FILES\\korvel", true},
        {L"C:\\\x00e9t\x00e9", L"C:\\\x00c9T\x00c9", true},
        {L"C:\\\x0434\x0438\x0440", L"C:\\\x0414\x0418\x0420", true},
        {L"C:\\a", L"C:\\a\\", false},
        {L"C:\\a", L"C:\\b", false},
        {L"", L"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SamePath(c.a, c.b), c.same) << c.a;
        EXPECT_EQ(PathUpperCase(c.a) == PathUpperCase(c.b), c.same) << c.a;
    }
}

TEST(TextTest, ExactAnsiConversionRefusesWhatTheCodePageLacks) {
    std::string ansi = "kept";
    EXPECT_TRUE(WideToAnsiExact(L"C:\\Temp\\x.bat", &ansi));
    EXPECT_EQ(ansi, "C:\\Temp\\x.bat");
    if (GetACP() != CP_UTF8) {
        ansi = "kept";
        EXPECT_FALSE(WideToAnsiExact(L"C:\\\x4e2d\x0434\x00e9", &ansi));
        EXPECT_EQ(ansi, "kept");
        EXPECT_FALSE(WideToAnsi(L"\x4e2d\x0434").empty());  // the lossy form still gives text
    }
    EXPECT_FALSE(WideToAnsiExact(L"", &ansi));
}

}  // namespace
