// The first start on a temporary drive too small for the uninstaller's copy: a real tmpfs of the host,
// mounted over a folder of the prefix that the uninstaller is given as its TEMP. The run ends without
// touching the product, leaves no partial copy behind, and both its log and its "/REPORT=" summary say why.
// Mounting needs the host's root rights; without them the test fails and says so.
#include <gtest/gtest.h>
#include <windows.h>

#include <cJSON.h>

#include <string>

#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/text.h"
#include "tests/harness/testing.h"

namespace {

using testing_support::kInstallDir;
using testing_support::ReadFileBytes;
using testing_support::RunChild;
using testing_support::UnixNameOf;

const std::wstring kSmallTemp = L"C:\\korvel_small_temp";
// Room for the relaunch folder's marker and a few log lines, far too little for Uninstall.exe.
constexpr unsigned long long kSmallTempBytes = 256 * 1024;

unsigned long long TotalBytes(const std::wstring& dir) {
    ULARGE_INTEGER available, total, free;
    return GetDiskFreeSpaceExW((dir + L"\\").c_str(), &available, &total, &free) ? total.QuadPart : 0;
}

bool IsMounted() { return TotalBytes(kSmallTemp) == kSmallTempBytes; }

// Runs a host shell command through Wine. Wine may report a host program's end before the program is
// done, so the caller waits for what the command does.
void RunHostShell(const std::string& script) {
    RunChild(L"Z:\\bin\\sh -c \"" + testing_support::Utf8ToWide(script) + L"\"", 30000);
}

template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 100; ++i, Sleep(100))
        if (done()) return true;
    return done();
}

std::string StringField(const std::string& json, const char* name) {
    cJSON* root = cJSON_Parse(json.c_str());
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, name);
    std::string value = cJSON_IsString(item) ? item->valuestring : "";
    cJSON_Delete(root);
    return value;
}

bool HasGuidFolder(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\{*}.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

class FullTempE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
        Unmount();  // what a killed run of this test left
        CreateDirectoryW(kSmallTemp.c_str(), nullptr);
        const std::wstring unixDir = UnixNameOf(kSmallTemp);
        ASSERT_FALSE(unixDir.empty()) << "not running under Wine: no host folder to mount over";
        m_unixDir = WideToUtf8(unixDir);
        RunHostShell("mount -t tmpfs -o size=" + std::to_string(kSmallTempBytes) + " korvel-small-temp '" + m_unixDir +
                     "'");
        ASSERT_TRUE(WaitFor(IsMounted))
            << "NO SMALL TEMPORARY DRIVE: mounting a tmpfs over " << m_unixDir
            << " failed (the test needs the host's root rights); the full-drive behaviour was NOT tested";
    }
    void TearDown() override {
        Unmount();
        EXPECT_FALSE(IsMounted()) << "the tmpfs over " << m_unixDir << " is still mounted";
        RemoveDirectoryW(kSmallTemp.c_str());
        testing_support::RemoveInstalledProduct();
    }

    void Unmount() {
        if (!IsMounted()) return;
        RunHostShell("umount '" + WideToUtf8(UnixNameOf(kSmallTemp)) + "'");
        WaitFor([] { return !IsMounted(); });
    }

    // Runs the installed uninstaller silently with the small drive as its temporary directory (the
    // child inherits this process's TMP and TEMP, which are put back afterwards).
    static void RunFirstStart(const std::wstring& report) {
        std::wstring saved[2];
        const wchar_t* names[2] = {L"TMP", L"TEMP"};
        for (int i = 0; i < 2; ++i) {
            wchar_t value[1024] = {};
            DWORD n = GetEnvironmentVariableW(names[i], value, 1024);
            saved[i] = n > 0 && n < 1024 ? value : L"";
            SetEnvironmentVariableW(names[i], kSmallTemp.c_str());
        }
        DWORD code = 1;
        const std::wstring program = Paths::Join(kInstallDir, Product::kUninstaller);
        const bool ended = RunChild(L"\"" + program + L"\" /S \"/REPORT=" + report + L"\"", 60000, &code);
        for (int i = 0; i < 2; ++i) SetEnvironmentVariableW(names[i], saved[i].empty() ? nullptr : saved[i].c_str());
        EXPECT_TRUE(ended);
        EXPECT_EQ(code, 0u);
    }

    std::string m_unixDir;
};

// The copy of Uninstall.exe fills the drive and fails half-way. The partial copy goes before the
// failure is logged, so the log has room for the run's lines, header first; the summary carries the
// reason, and the product is whole.
TEST_F(FullTempE2ETest, CopyThatFillsTheDriveIsRemovedLoggedAndReported) {
    testing_support::ScratchDir scratch;  // on the prefix's ordinary temporary drive
    const std::wstring report = scratch / L"report.json";

    RunFirstStart(report);

    const std::string log = ReadFileBytes(Paths::Join(kSmallTemp, L"korvel_uninst.log"));
    EXPECT_NE(log.find("================== Start Log:"), std::string::npos) << log;
    const size_t failed = log.find("relaunch: copy of " + WideToUtf8(Paths::Join(kInstallDir, Product::kUninstaller)) +
                                   " failed, error = ");
    ASSERT_NE(failed, std::string::npos) << log;
    const std::string error = log.substr(failed).substr(log.substr(failed).find("error = ") + 8);
    const std::string errorNumber = error.substr(0, error.find_first_not_of("0123456789"));
    EXPECT_EQ(errorNumber, "112") << "ERROR_DISK_FULL expected\n" << log;

    const std::string summary = ReadFileBytes(report);
    EXPECT_EQ(StringField(summary, "road"), "first_start") << summary;
    EXPECT_EQ(StringField(summary, "reason"), "first_start: copy failed, error " + errorNumber) << summary;

    EXPECT_FALSE(HasGuidFolder(kSmallTemp)) << "a partial copy was left behind";
    for (const wchar_t* kept : {Product::kMainProgram, Product::kUninstaller, L"Utils\\7z.dll"})
        EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, kept))) << WideToUtf8(kept);
    EXPECT_TRUE(Registry::KeyExists(HKEY_LOCAL_MACHINE, Product::kAppPathsKey));
}

// A drive full before the run starts: not even the relaunch folder's marker fits. The folder goes
// again, the summary says why, and the product is whole; the log waits in memory and has no room.
TEST_F(FullTempE2ETest, DriveFullFromTheStartIsReportedAndLeavesNothing) {
    testing_support::ScratchDir scratch;
    const std::wstring report = scratch / L"report.json";
    const std::wstring filler = Paths::Join(kSmallTemp, L"filler.bin");
    {
        HANDLE file = CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const std::string block(4096, 'f');
        DWORD written = 0;
        while (WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written > 0) {
        }
        CloseHandle(file);
    }
    ULARGE_INTEGER available, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExW((kSmallTemp + L"\\").c_str(), &available, &total, &free));
    ASSERT_LT(available.QuadPart, 4096u) << "the drive is not full";

    RunFirstStart(report);

    const std::string summary = ReadFileBytes(report);
    EXPECT_EQ(StringField(summary, "road"), "first_start") << summary;
    EXPECT_EQ(StringField(summary, "reason"), "first_start: temporary directory not made, error 112") << summary;
    EXPECT_FALSE(HasGuidFolder(kSmallTemp)) << "a relaunch folder was left behind";
    EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, Product::kMainProgram)));
    EXPECT_TRUE(Registry::KeyExists(HKEY_LOCAL_MACHINE, Product::kAppPathsKey));
    DeleteFileW(filler.c_str());
}

}  // namespace
