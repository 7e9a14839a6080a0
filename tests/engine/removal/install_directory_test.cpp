#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "engine/removal/install_directory.h"
#include "tests/harness/testing.h"

using testing_support::BinDir;
using testing_support::ScratchDir;

namespace {

using Refusal = CInstallDirectory::Refusal;

const char* NameOf(std::optional<Refusal> refusal) {
    if (!refusal) return "taken";
    switch (*refusal) {
        case Refusal::kMissing:
            return "missing";
        case Refusal::kLink:
            return "link";
        case Refusal::kProtected:
            return "protected";
        case Refusal::kNotProduct:
            return "not the product's";
    }
    return "?";
}

std::wstring SystemFolder(UINT (*get)(LPWSTR, UINT)) {
    wchar_t path[MAX_PATH] = {};
    return get(path, MAX_PATH) ? std::wstring(path) : std::wstring();
}

std::wstring TempFolder() {
    wchar_t path[MAX_PATH] = {};
    return GetTempPathW(MAX_PATH, path) ? std::wstring(path) : std::wstring();
}

std::wstring ShortNameOf(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

bool HostLink(const std::wstring& target, const std::wstring& link) {
    const std::wstring unixTarget = testing_support::UnixNameOf(target), unixLink = testing_support::UnixNameOf(link);
    if (unixTarget.empty() || unixLink.empty()) return false;
    testing_support::RunChild(L"Z:\\bin\\sh -c \"ln -s '" + unixTarget + L"' '" + unixLink + L"'\"", 30000);
    // The host program may still run when Wine's handle to it ends: wait for the link.
    for (int i = 0; i < 100; ++i, Sleep(50)) {
        DWORD attributes = GetFileAttributesW(link.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    }
    return false;
}

struct Case {
    const char* what;
    std::wstring candidate;
    std::wstring firstStartDir;
    std::optional<Refusal> expected;  // nothing: taken
    std::wstring expectedPath;        // when taken
};

class InstallDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(product.c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"signature_probe_signed.exe").c_str(),
                              Paths::Join(product, L"qalmex.exe").c_str(), FALSE));
        ASSERT_TRUE(CreateDirectoryW(withoutProgram.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(unsignedProgram.c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"signature_probe_unsigned.exe").c_str(),
                              Paths::Join(unsignedProgram, L"qalmex.exe").c_str(), FALSE));
        ASSERT_TRUE(testing_support::WriteFileBytes(aFile, "not a folder"));
    }

    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            Refusal refusal = Refusal::kMissing;
            std::optional<CInstallDirectory> directory =
                CInstallDirectory::Prove(c.candidate, c.firstStartDir, &refusal);
            std::optional<Refusal> got;
            if (!directory) got = refusal;
            EXPECT_EQ(NameOf(got), std::string(NameOf(c.expected))) << c.what << ": " << WideToUtf8(c.candidate);
            if (directory && !c.expected) {
                EXPECT_TRUE(SamePath(directory->Path(), c.expectedPath))
                    << c.what << ": " << WideToUtf8(directory->Path()) << " for " << WideToUtf8(c.expectedPath);
            }
        }
    }

    ScratchDir scratch;
    const std::wstring product = scratch / L"Korvelia Install Folder";
    const std::wstring withoutProgram = scratch / L"no main program";
    const std::wstring unsignedProgram = scratch / L"unsigned main program";
    const std::wstring aFile = scratch / L"a file.txt";
};

// The folders of the system and of the users are refused before anything else is asked of them,
// whatever they hold, and so is a folder that holds one of them.
TEST_F(InstallDirectoryTest, ProtectedFoldersAndRootsAreRefused) {
    const std::wstring windows = SystemFolder(GetWindowsDirectoryW);
    const std::wstring profile = Paths::ShellFolder(CSIDL_PROFILE, false);
    ASSERT_FALSE(windows.empty());
    ASSERT_FALSE(profile.empty());
    Check({
        {"drive root", L"C:\\", L"", Refusal::kProtected, L""},
        {"drive root with a slash", L"C:/", L"", Refusal::kProtected, L""},
        {"Windows folder", windows, L"", Refusal::kProtected, L""},
        {"system folder", SystemFolder(GetSystemDirectoryW), L"", Refusal::kProtected, L""},
        {"inside the Windows folder", Paths::Join(windows, L"Fonts"), L"", Refusal::kProtected, L""},
        {"Program Files", Paths::ShellFolder(CSIDL_PROGRAM_FILES, false), L"", Refusal::kProtected, L""},
        {"temporary folder", TempFolder(), L"", Refusal::kProtected, L""},
        {"user's profile", profile, L"", Refusal::kProtected, L""},
        {"folder holding the profiles", Paths::ParentDirectory(profile), L"", Refusal::kProtected, L""},
        // Even when the uninstaller was started from there.
        {"Windows folder as the first start's", windows, windows, Refusal::kProtected, L""},
    });
}

TEST_F(InstallDirectoryTest, OnlyAnExistingFolderOfTheProductIsTaken) {
    const std::wstring shortName = ShortNameOf(product);
    ASSERT_FALSE(shortName.empty());
    Check({
        {"relative path", L"Korvelia Install Folder", L"", Refusal::kMissing, L""},
        {"drive-relative path", L"C:", L"", Refusal::kMissing, L""},
        {"empty", L"", L"", Refusal::kMissing, L""},
        {"missing folder", scratch / L"gone", L"", Refusal::kMissing, L""},
        {"a file", aFile, L"", Refusal::kMissing, L""},
        {"a share", L"\\\\server\\share\\Korvelia", L"", Refusal::kMissing, L""},
        {"folder without the main program", withoutProgram, L"", Refusal::kNotProduct, L""},
        {"unsigned main program", unsignedProgram, L"", Refusal::kNotProduct, L""},
        {"another folder started the uninstaller", withoutProgram, product, Refusal::kNotProduct, L""},
        {"signed main program", product, L"", std::nullopt, product},
        {"trailing separator", product + L"\\", L"", std::nullopt, product},
        {"short name", shortName, L"", std::nullopt, product},
        {"upper case", PathUpperCase(product), L"", std::nullopt, product},
        // The first start ran from it: its uninstaller vouches for it (the main program may be gone).
        {"the first start's folder", withoutProgram, withoutProgram, std::nullopt, withoutProgram},
        {"the first start's folder spelled short", withoutProgram, ShortNameOf(withoutProgram), std::nullopt,
         withoutProgram},
    });
}

// A link is refused whether it is the folder itself or a folder on its way: every path below it would
// lead into the link's target, which start-up never saw.
TEST_F(InstallDirectoryTest, LinksToTheProductFolderAreRefused) {
    const std::wstring link = scratch / L"link to Korvelia", outer = scratch / L"linked parent";
    if (testing_support::UnixNameOf(product).empty()) GTEST_SKIP() << "links are made by host programs: Wine only";
    ASSERT_TRUE(HostLink(product, link));
    ASSERT_TRUE(HostLink(scratch.Path(), outer));
    Check({
        {"link to the product folder", link, L"", Refusal::kLink, L""},
        {"link that started the uninstaller", link, link, Refusal::kLink, L""},
        {"product folder through a linked parent", Paths::Join(outer, L"Korvelia Install Folder"), L"", Refusal::kLink,
         L""},
    });
    // The links go before the scratch folder is removed, so that its removal cannot follow them.
    for (const std::wstring& made : {link, outer}) {
        testing_support::RunChild(L"Z:\\bin\\sh -c \"rm '" + testing_support::UnixNameOf(made) + L"'\"", 30000);
        for (int i = 0; i < 100 && Paths::Exists(made); ++i) Sleep(50);
        ASSERT_FALSE(Paths::Exists(made)) << "the link must go before the scratch folder is removed";
    }
}

}  // namespace
