// What a deployment tool reads from a first start: the exit code with and without "/RESULTCODES", and
// the outcome in the "/REPORT=" summary, for a product removed, an installation directory refused, a
// product file held open through the run (silent runs), and the wizard left without uninstalling.
#include <gtest/gtest.h>

#include <cJSON.h>

#include <string>

#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/scoped.h"
#include "base/text.h"
#include "tests/harness/testing.h"

namespace {

using testing_support::kInstallDir;
using testing_support::ReadFileBytes;
using testing_support::RunChild;

// A folder that the registry may name but that holds nothing of the product.
const std::wstring kForeignDir = L"C:\\KorvelForeignTools";

enum class Scenario { kPlain, kRefusedDirectory, kLockedFile };

struct ExitCodeCase {
    const char* name;
    Scenario scenario;
    bool resultCodes;
    int resultCode;  // the summary's "exit_code"; the process ends with it only under "/RESULTCODES"
    const char* outcome;
    bool productGone;
};

// The summary's "outcome" once the file is there (the copy writes it at its very end); empty when it
// does not come within the bound.
std::string AwaitOutcome(const std::wstring& report, int* exitCode) {
    std::string text;
    for (int i = 0; i < 3000 && text.empty(); ++i) {
        text = ReadFileBytes(report);
        if (text.empty()) Sleep(100);
    }
    cJSON* root = cJSON_Parse(text.c_str());
    const cJSON* outcome = cJSON_GetObjectItemCaseSensitive(root, "outcome");
    const cJSON* code = cJSON_GetObjectItemCaseSensitive(root, "exit_code");
    std::string result = cJSON_IsString(outcome) ? outcome->valuestring : "";
    *exitCode = cJSON_IsNumber(code) ? code->valueint : -1;
    cJSON_Delete(root);
    return result;
}

std::wstring FirstStartLine(const std::wstring& report, bool silent, bool resultCodes) {
    std::wstring line = L"\"" + Paths::Join(kInstallDir, Product::kUninstaller) + L"\"";
    if (silent) line += L" /S";
    line += L" \"/REPORT=" + report + L"\"";
    if (resultCodes) line += L" /RESULTCODES";
    return line;
}

class ExitCodesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::RemoveTree(kForeignDir);
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
    }
    void TearDown() override {
        testing_support::RemoveTree(kInstallDir);
        testing_support::RemoveInstalledProduct(kForeignDir);
    }
};

class ExitCodesE2ETest : public ExitCodesFixture, public ::testing::WithParamInterface<ExitCodeCase> {};
class ExitCodesWizardE2ETest : public ExitCodesFixture {};

TEST_P(ExitCodesE2ETest, FirstStartEndsWithTheCodeOfTheRun) {
    const ExitCodeCase& c = GetParam();
    const std::wstring mainProgram = Paths::Join(kInstallDir, Product::kMainProgram);
    if (c.scenario == Scenario::kRefusedDirectory) {
        ASSERT_TRUE(CreateDirectoryW(kForeignDir.c_str(), nullptr));
        ASSERT_TRUE(testing_support::WriteFileBytes(Paths::Join(kForeignDir, L"notes.txt"), "the user's own file"));
        ASSERT_TRUE(
            Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, kForeignDir));
    }
    // Held without delete sharing: the file can be neither deleted nor moved while the uninstaller runs.
    ScopedHandle busy;
    if (c.scenario == Scenario::kLockedFile) {
        busy.Reset(CreateFileW(Paths::Join(kInstallDir, L"Utils\\OrbwpRender.dll").c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
        ASSERT_TRUE(busy.IsValid());
    }

    testing_support::ScratchDir scratch;
    const std::wstring report = scratch / L"report.json";
    DWORD code = 12345;
    ASSERT_TRUE(RunChild(FirstStartLine(report, true, c.resultCodes), 300000, &code));
    EXPECT_EQ(code, c.resultCodes ? static_cast<DWORD>(c.resultCode) : 0u);

    int reportedCode = -1;
    EXPECT_EQ(AwaitOutcome(report, &reportedCode), c.outcome) << ReadFileBytes(report);
    EXPECT_EQ(reportedCode, c.resultCode);
    busy.Reset();
    EXPECT_EQ(!Paths::Exists(mainProgram), c.productGone);
    if (c.scenario == Scenario::kRefusedDirectory) {
        EXPECT_TRUE(Paths::FileExists(Paths::Join(kForeignDir, L"notes.txt")));
    }
}

std::string CaseName(const ::testing::TestParamInfo<ExitCodeCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitCodesE2ETest,
    ::testing::Values(ExitCodeCase{"Removed", Scenario::kPlain, true, 0, "removed", true},
                      ExitCodeCase{"RemovedByDefault", Scenario::kPlain, false, 0, "removed", true},
                      ExitCodeCase{"RefusedDirectory", Scenario::kRefusedDirectory, true, 1603, "failed", false},
                      ExitCodeCase{"RefusedDirectoryByDefault", Scenario::kRefusedDirectory, false, 1603, "failed",
                                   false},
                      ExitCodeCase{"LockedFile", Scenario::kLockedFile, true, 3010, "restart_needed", true},
                      ExitCodeCase{"LockedFileByDefault", Scenario::kLockedFile, false, 3010, "restart_needed", true}),
    CaseName);

// The wizard's close cross on its first window: the product stays, and the first start, which waited
// for its copy, ends with "cancelled by the user". Needs a display (a lane of its own).
TEST_F(ExitCodesWizardE2ETest, LeavingTheWizardKeepsTheProduct) {
    const struct {
        bool resultCodes;
        DWORD exitCode;
    } cases[] = {{true, 1602}, {false, 0}};
    const std::wstring probe = L"\"" + Paths::Join(testing_support::BinDir(), L"msaa_probe.exe") + L"\"";
    for (const auto& c : cases) {
        testing_support::ScratchDir scratch;
        const std::wstring report = scratch / L"report.json";
        std::wstring line = FirstStartLine(report, false, c.resultCodes);
        STARTUPINFOW startup = {sizeof(startup)};
        PROCESS_INFORMATION info = {};
        ASSERT_TRUE(
            CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
        ScopedHandle firstStart(info.hProcess), thread(info.hThread);

        // The main window comes once the copy has started and unpacked its project: pressed as soon as
        // a screen reader finds its close cross.
        DWORD pressed = 1;
        for (int i = 0; i < 600 && pressed != 0; ++i) {
            if (!RunChild(probe + L" press main \x5173\x95ED", 30000, &pressed)) pressed = 1;
            if (pressed != 0) Sleep(100);
        }
        ASSERT_EQ(pressed, 0u) << "no main window with its close cross";

        ASSERT_EQ(WaitForSingleObject(firstStart.Get(), 300000), WAIT_OBJECT_0);
        DWORD code = 12345;
        ASSERT_TRUE(GetExitCodeProcess(firstStart.Get(), &code));
        EXPECT_EQ(code, c.exitCode);
        int reportedCode = -1;
        EXPECT_EQ(AwaitOutcome(report, &reportedCode), "kept") << ReadFileBytes(report);
        EXPECT_EQ(reportedCode, 1602);
        EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, Product::kMainProgram)));
    }
}

}  // namespace
