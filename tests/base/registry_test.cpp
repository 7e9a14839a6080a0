#include <gtest/gtest.h>

#include <algorithm>

#include "base/registry.h"
#include "tests/harness/testing.h"

namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\KorvelTests\\View";

// The 32-bit program writes HKLM\SOFTWARE through the 32-bit view; the 64-bit build must land there too.
TEST(RegistryTest, HklmValuesLandInThe32BitView) {
    testing_support::ScopedRegistryTree tree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KorvelTests");
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, kKey, L"path", L"C:\\Korvelia"));

    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\KorvelTests\\View", 0,
                            KEY_QUERY_VALUE | KEY_WOW64_64KEY, &raw),
              ERROR_SUCCESS);
    RegCloseKey(raw);
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &raw), ERROR_SUCCESS);

    std::wstring value;
    EXPECT_TRUE(Registry::ReadString(HKEY_LOCAL_MACHINE, kKey, L"path", &value));
    EXPECT_EQ(value, L"C:\\Korvelia");
    EXPECT_FALSE(Registry::ReadString(HKEY_LOCAL_MACHINE, kKey, L"path", &value, 5)) << "longer than the limit";
    EXPECT_FALSE(Registry::KeyExists(HKEY_LOCAL_MACHINE, kKey, Registry::RegView::Native64));
}

TEST(RegistryTest, DeleteTreeRemovesNestedKeysAndToleratesAbsence) {
    testing_support::ScopedRegistryTree tree(HKEY_CURRENT_USER, L"Software\\KorvelTests");
    ASSERT_TRUE(Registry::WriteDword(HKEY_CURRENT_USER, L"Software\\KorvelTests\\a\\b", L"n", 7));
    DWORD n = 0;
    EXPECT_TRUE(Registry::ReadDword(HKEY_CURRENT_USER, L"Software\\KorvelTests\\a\\b", L"n", &n));
    EXPECT_EQ(n, 7u);
    EXPECT_TRUE(Registry::DeleteTree(HKEY_CURRENT_USER, L"Software\\KorvelTests\\a"));
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, L"Software\\KorvelTests\\a"));
    EXPECT_TRUE(Registry::DeleteTree(HKEY_CURRENT_USER, L"Software\\KorvelTests\\a"));
}

// Names are listed whole, names beyond the caller's length are skipped, and the limit counts entries.
TEST(RegistryTest, NamesOfValuesAndSubKeys) {
    testing_support::ScopedRegistryTree tree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KorvelTests");
    const std::wstring longName(12, L'x');
    for (const std::wstring& name : {std::wstring(L"one"), std::wstring(L"two"), longName}) {
        ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, kKey, name, L"v"));
        ASSERT_TRUE(Registry::WriteDword(HKEY_LOCAL_MACHINE, std::wstring(kKey) + L"\\" + name, L"n", 1));
    }
    const struct {
        size_t maxChars;
        DWORD limit;
        std::vector<std::wstring> names;
    } cases[] = {
        {12, MAXDWORD, {L"one", L"two", longName}},
        {11, MAXDWORD, {L"one", L"two"}},
        {3, MAXDWORD, {L"one", L"two"}},
        {2, MAXDWORD, {}},
        {12, 1, {L"one"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> values = Registry::ValueNames(HKEY_LOCAL_MACHINE, kKey, c.maxChars, c.limit);
        std::vector<std::wstring> keys = Registry::SubKeyNames(HKEY_LOCAL_MACHINE, kKey, c.maxChars, c.limit);
        std::sort(values.begin(), values.end());
        std::sort(keys.begin(), keys.end());
        std::vector<std::wstring> expected = c.names;
        std::sort(expected.begin(), expected.end());
        if (c.limit == MAXDWORD) {  // which entry a limit leaves is the registry's order
            EXPECT_EQ(values, expected) << c.maxChars;
            EXPECT_EQ(keys, expected) << c.maxChars;
        }
        EXPECT_EQ(values.size(), c.names.size()) << c.maxChars << " " << c.limit;
        EXPECT_EQ(keys.size(), c.names.size()) << c.maxChars << " " << c.limit;
    }
    EXPECT_TRUE(Registry::ValueNames(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KorvelTests\\None", 12).empty());
    EXPECT_TRUE(Registry::SubKeyNames(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KorvelTests\\None", 12).empty());
}

}  // namespace
