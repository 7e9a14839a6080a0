#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/paths.h"
#include "base/text.h"
#include "tests/harness/testing.h"

namespace {

// A folder is compared in one spelling: the registry's may differ from the one the system reports.
TEST(PathsTest, CanonicalPathGivesOneSpellingOfAFolder) {
    testing_support::ScratchDir scratch;
    const std::wstring dir = scratch / L"Korvelia Folder";
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    const std::wstring canonical = Paths::CanonicalPath(dir);
    EXPECT_TRUE(SamePath(canonical, dir)) << WideToUtf8(canonical);
    wchar_t shortForm[MAX_PATH] = {};
    const DWORD shortLength = GetShortPathNameW(dir.c_str(), shortForm, MAX_PATH);
    ASSERT_TRUE(shortLength > 0 && shortLength < MAX_PATH);
    ASSERT_FALSE(SamePath(shortForm, dir)) << "no short name to test with";
    std::wstring slashes = dir;
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    for (const std::wstring& spelling :
         {dir + L".", dir + L" .\\", slashes, std::wstring(shortForm), dir + L"\\sub\\..", dir + L"\\\\"})
        EXPECT_EQ(Paths::CanonicalPath(spelling), canonical) << WideToUtf8(spelling);
}

// What is not an absolute drive path comes back as it was, for the guards to refuse as before.
TEST(PathsTest, CanonicalPathLeavesOtherPathsAlone) {
    for (const wchar_t* path : {L"relative\\dir", L"C:relative", L"\\\\server\\share\\dir", L"\\\\?\\C:\\x", L""})
        EXPECT_EQ(Paths::CanonicalPath(path), std::wstring(path)) << WideToUtf8(path);
    EXPECT_EQ(Paths::CanonicalPath(L"C:\\"), L"C:\\");
    EXPECT_EQ(Paths::CanonicalPath(L"C:/."), L"C:\\");
}

}  // namespace
