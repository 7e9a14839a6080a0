#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "config/project_rules.h"

namespace {

TEST(XmlIntTest, ParsesLikeTheProductsReader) {
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"40011", 40011},
        {L"0x9C4B", 40011},
        {L" 0x9C4B", 40011},
        {L"\t 0x9c4b", 40011},
        {L"0x", 0},
        {L"0X", 0},
        {L"0xG1", 0},
        {L"0x7FFFFFFF", INT_MAX},
        {L"0x80000000", INT_MIN},
        {L"0x123456789", 0},
        {L"+17", 17},
        {L"-17", -17},
        {L" -0x10", 0},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseXmlInt(c.text), c.value) << c.text;
}

TEST(ProjectRulesTest, RootKeyNamesIgnoreAsciiCaseOnly) {
    const struct {
        std::wstring name;
        ProjectRootKey root;
    } cases[] = {
        {L"HKEY_LOCAL_MACHINE", ProjectRootKey::LocalMachine},
        {L"hkey_current_user", ProjectRootKey::CurrentUser},
        {L"HKEY_Users", ProjectRootKey::Users},
        {L"HKEY_CLASSES_ROOT", ProjectRootKey::ClassesRoot},
        {L"hKeY_cUrReNt_CoNfIg", ProjectRootKey::CurrentConfig},
        // Anything else is the local machine: abbreviations, blanks, a shorter or longer name,
        // an embedded zero, and a Kelvin sign that full Unicode case folding would take for a "k".
        {L"HKCU", ProjectRootKey::LocalMachine},
        {L" HKEY_CURRENT_USER", ProjectRootKey::LocalMachine},
        {L"HKEY_CURRENT_USE", ProjectRootKey::LocalMachine},
        {L"HKEY_CURRENT_USERS", ProjectRootKey::LocalMachine},
        {std::wstring(L"HKEY_USERS\0x", 12), ProjectRootKey::LocalMachine},
        {L"H\u212AEY_CURRENT_USER", ProjectRootKey::LocalMachine},
        {L"", ProjectRootKey::LocalMachine},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRootKeyName(c.name), c.root) << c.name.size();
}

TEST(ProjectRulesTest, CloseMessageNamesAreExact) {
    const struct {
        const wchar_t* name;
        CloseMessage message;
    } cases[] = {
        {L"WM_QUIT", CloseMessage::Quit},  {L"WM_COMMAND", CloseMessage::Command}, {L"WM_CLOSE", CloseMessage::Close},
        {L"wm_quit", CloseMessage::Close}, {L"WM_QUIT ", CloseMessage::Close},     {L"", CloseMessage::Close},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCloseMessageName(c.name), c.message) << c.name;
}

}  // namespace
