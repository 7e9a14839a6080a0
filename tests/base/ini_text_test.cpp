#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ini_text.h"

namespace {

TEST(IniTextTest, PlacesTheKeyByTheProfileRules) {
    struct Case {
        const char* name;
        std::vector<std::wstring> lines;
        IniPlacement::Kind kind;
        size_t line;
    } cases[] = {
        {"no lines", {}, IniPlacement::kAppendSection, 0},
        {"no such section", {L"[other]", L"open=1"}, IniPlacement::kAppendSection, 2},
        {"key in the section, case and blanks ignored",
         {L" [ AUTO_run ] ", L"x=1", L"\tOpen = 0"},
         IniPlacement::kReplaceLine,
         2},
        {"key line without an equals sign", {L"[auto_run]", L"open"}, IniPlacement::kReplaceLine, 1},
        {"new key before the blank lines of the next section",
         {L"[auto_run]", L"x=1", L"", L"", L"[b]", L"open=2"},
         IniPlacement::kInsertBefore,
         2},
        {"new key in an empty last section", {L"[auto_run]"}, IniPlacement::kInsertBefore, 1},
        {"comments and keys outside the section do not count",
         {L"open=1", L"[auto_run]", L"; open=2", L"[b]", L"open=3"},
         IniPlacement::kInsertBefore,
         3},
        {"only the first section of the name",
         {L"[auto_run]", L"[x]", L"[auto_run]", L"open=1"},
         IniPlacement::kInsertBefore,
         1},
        {"unclosed header still names its section", {L"[auto_run", L"open=1"}, IniPlacement::kReplaceLine, 1},
    };
    for (const Case& c : cases) {
        const IniPlacement place = PlaceIniKey(c.lines, L"auto_run", L"open");
        EXPECT_EQ(place.kind, c.kind) << c.name;
        EXPECT_EQ(place.line, c.line) << c.name;
    }
}

TEST(IniTextTest, EntriesThatWouldNotStayOneLineAreRefused) {
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring value;
        bool writable;
    } cases[] = {
        {L"login", L"token", L"abc=def [x]; y", true},
        {L"login", L"token", L"", true},
        {L"login", L"token", L"a\r\n[auto_run]", false},
        {L"login", L"token", L"a\nb", false},
        {L"login", L"token", std::wstring(L"a\0b", 3), false},
        {L"login", L"to=ken", L"x", false},
        {L"login", L";token", L"x", false},
        {L"login", L" [token", L"x", false},
        {L"log]in", L"token", L"x", false},
        {L"login", L" ", L"x", false},
        {L"", L"token", L"x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWritableIniEntry(c.section, c.key, c.value), c.writable)
            << static_cast<int>(&c - cases) << ": [" << c.section << "] " << c.key;
}

}  // namespace
