// Whole runs that meet what an earlier run or another program left: an uninstall interrupted half-way
// with its relaunch folder, a tool's folder named like a relaunch folder, a command line too long to be
// passed on to the copy, and a "/REPORT=" path at somebody's file. The uninstaller finishes its own work
// and touches nothing of anybody else's.
#include <gtest/gtest.h>
#include <windows.h>

#include <cJSON.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/relaunch.h"
#include "app/relaunch_folder.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/text.h"
#include "tests/harness/testing.h"

namespace {

using testing_support::BinDir;
using testing_support::kInstallDir;
using testing_support::ReadFileBytes;
using testing_support::RunChild;
using testing_support::UninstallLogPath;
using testing_support::UninstallLogText;
using testing_support::WriteFileBytes;

// A deployment tool's working folder with the relaunch folder's name shape.
const std::wstring kToolFolderName = L"{11111111-2222-3333-4444-555555555555}.tmp";

// Polls `done` (bounded): the copy writes the summary as its very last act, after its last log line.
template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 300; ++i, Sleep(100))
        if (done()) return true;
    return done();
}

bool IsSummaryOfRoad(const std::string& text, const char* expected) {
    cJSON* root = cJSON_Parse(text.c_str());
    const cJSON* road = cJSON_GetObjectItemCaseSensitive(root, "road");
    bool is = cJSON_IsString(road) && std::string(road->valuestring) == expected;
    cJSON_Delete(root);
    return is;
}

std::set<std::wstring> GuidFolders() {
    std::set<std::wstring> dirs;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Paths::TempDirectory() + L"{*}.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return dirs;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) dirs.insert(Paths::TempDirectory() + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return dirs;
}

// Files with their bytes, to show afterwards that each is still there unchanged.
struct Bystander {
    std::wstring path;
    std::string bytes;
};

class InterruptedE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        m_before = GuidFolders();
        Install();
    }
    void TearDown() override {
        testing_support::RemoveInstalledProduct();
        for (const std::wstring& dir : GuidFolders())
            if (!m_before.count(dir)) testing_support::RemoveTree(dir);
    }

    void Install() {
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
    }

    // Starts `program` with `arguments` as a user would, waits for it, then for the copy it started
    // (if any) to end: the copy's last log line, or one that says no copy was started.
    static void RunAndWaitForTheCopy(const std::wstring& program, const std::wstring& arguments) {
        DWORD code = 1;
        ASSERT_TRUE(RunChild(L"\"" + program + L"\" " + arguments, 60000, &code));
        EXPECT_EQ(code, 0u);
        for (int i = 0; i < 1200; ++i, Sleep(100)) {
            const std::string log = UninstallLogText();
            for (const char* end : {"CMainWnd::OnClose finish", "no relaunch, exit", "beside the uninstaller, exit",
                                    "longer than the system passes on, refused"})
                if (log.find(end) != std::string::npos) return;
        }
        ADD_FAILURE() << "the run did not end\n" << UninstallLogText();
    }

    static void ExpectUnchanged(const std::vector<Bystander>& files) {
        for (const Bystander& file : files) {
            EXPECT_TRUE(Paths::FileExists(file.path)) << WideToUtf8(file.path);
            EXPECT_EQ(ReadFileBytes(file.path), file.bytes) << WideToUtf8(file.path);
        }
    }

    static std::vector<Bystander> WriteBystanders(const std::wstring& dir, std::initializer_list<Bystander> files) {
        std::vector<Bystander> written;
        for (const Bystander& file : files) {
            std::wstring path = Paths::Join(dir, file.path);
            CreateDirectoryW(Paths::ParentDirectory(path).c_str(), nullptr);
            EXPECT_TRUE(WriteFileBytes(path, file.bytes)) << WideToUtf8(path);
            written.push_back({path, file.bytes});
        }
        return written;
    }

    std::set<std::wstring> m_before;
};

// An earlier uninstall was killed while it deleted the files, after it had removed the registration and
// the main program; it also left its relaunch folder. Started again, the uninstaller finishes the job
// from its own signed program's folder and sweeps its old relaunch folder, not a tool's of the same shape.
TEST_F(InterruptedE2ETest, UninstallStartedAgainFinishesWhatAnInterruptedOneLeft) {
    ASSERT_TRUE(Registry::DeleteTree(HKEY_LOCAL_MACHINE, Product::kAppPathsKey));
    ASSERT_TRUE(DeleteFileW(Paths::Join(kInstallDir, Product::kMainProgram).c_str()));
    ASSERT_TRUE(Paths::DirectoryExists(Paths::Join(kInstallDir, L"skin")));

    const std::wstring oldCopy = CreateRelaunchFolder();
    ASSERT_FALSE(oldCopy.empty());
    ASSERT_TRUE(
        CopyFileW(Paths::Join(BinDir(), L"Uninstall.exe").c_str(), Paths::Join(oldCopy, L"Uninstall.exe").c_str(), 0));
    ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"7z.dll").c_str(), Paths::Join(oldCopy, L"7z.dll").c_str(), 0));
    // One an earlier version left: its marker as that version wrote it, byte for byte.
    const std::wstring olderCopy = Paths::TempDirectory() + L"{33333333-4444-5555-6666-777777777777}.tmp";
    ASSERT_TRUE(CreateDirectoryW(olderCopy.c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(Paths::Join(olderCopy, L"korvel_relaunch.lst"),
                               "Korvelia uninstaller relaunch folder\r\nUninstall.exe\r\nVarUZ.dll\r\n7z.dll\r\n"
                               "Utils\\ZYRBasic.dll\r\n"));
    ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"Uninstall.exe").c_str(),
                          Paths::Join(olderCopy, L"Uninstall.exe").c_str(), 0));
    const std::wstring toolFolder = Paths::TempDirectory() + L"{22222222-3333-4444-5555-666666666666}.tmp";
    ASSERT_TRUE(CreateDirectoryW(toolFolder.c_str(), nullptr));
    std::vector<Bystander> tools = WriteBystanders(
        toolFolder,
        {{L"Uninstall.exe", "a tool's own program"}, {L"7z.dll", "a tool's own 7-Zip"}, {L"run.log", "ok"}});

    RunAndWaitForTheCopy(Paths::Join(kInstallDir, L"Uninstall.exe"), L"/S");

    for (const wchar_t* gone : {L"skin", L"Utils", L"Uninstall.exe", L"config"})
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, gone))) << WideToUtf8(gone);
    EXPECT_FALSE(Registry::KeyExists(HKEY_LOCAL_MACHINE, Product::kAppPathsKey));
    EXPECT_FALSE(Paths::Exists(oldCopy)) << WideToUtf8(oldCopy);
    EXPECT_FALSE(Paths::Exists(olderCopy)) << WideToUtf8(olderCopy);
    ExpectUnchanged(tools);
    EXPECT_NE(UninstallLogText().find("taken from the signed uninstaller: " + WideToUtf8(kInstallDir)),
              std::string::npos)
        << UninstallLogText();
}

// A deployment tool runs the uninstaller from its own working folder, whose name has the relaunch folder's
// shape: the folder is not the uninstaller's, so its files stay, and the product is uninstalled.
TEST_F(InterruptedE2ETest, ToolFolderThatLooksLikeARelaunchFolderKeepsItsFiles) {
    const std::wstring folder = Paths::TempDirectory() + kToolFolderName;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::vector<Bystander> tools = WriteBystanders(
        folder, {{L"deploy.log", "step 1 ok\r\n"}, {L"package\\setup.ini", "[setup]\r\n"}, {L"7z.dll", "tool 7z"}});
    const std::wstring program = Paths::Join(folder, L"Uninstall.exe");
    ASSERT_TRUE(CopyFileW(Paths::Join(kInstallDir, L"Uninstall.exe").c_str(), program.c_str(), FALSE));

    RunAndWaitForTheCopy(program, L"/S");

    ExpectUnchanged(tools);
    EXPECT_TRUE(Paths::FileExists(program));
    EXPECT_EQ(UninstallLogText().find("started from a temporary copy without /READYUNINSTALL"), std::string::npos)
        << UninstallLogText();
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, Product::kMainProgram)));
}

// A command line the system would cut before the copy's switches: the relaunch is refused, the product
// stays, and the summary says the run ended at the first start.
TEST_F(InterruptedE2ETest, CommandLineTooLongForTheCopyIsRefusedAndReported) {
    testing_support::ScratchDir scratch;
    const std::wstring report = scratch / L"report.json";
    const std::wstring program = Paths::Join(kInstallDir, L"Uninstall.exe");
    // The first start's own command line is as long as the system allows.
    const std::wstring fixed = L"\"" + program + L"\" /S \"/REPORT=" + report + L"\" /X=";
    const std::wstring filler(32766 - fixed.size(), L'a');

    RunAndWaitForTheCopy(program, L"/S \"/REPORT=" + report + L"\" /X=" + filler);

    EXPECT_NE(UninstallLogText().find("relaunch: the copy's command line is "), std::string::npos)
        << UninstallLogText();
    EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, Product::kMainProgram)));
    const std::string text = ReadFileBytes(report);
    EXPECT_TRUE(IsSummaryOfRoad(text, "first_start")) << text;
    cJSON* root = cJSON_Parse(text.c_str());
    EXPECT_TRUE(cJSON_IsFalse(cJSON_GetObjectItemCaseSensitive(root, "completed"))) << text;
    cJSON_Delete(root);
    for (const std::wstring& dir : GuidFolders())
        EXPECT_TRUE(m_before.count(dir)) << "a copy was made: " << WideToUtf8(dir);
}

// "/REPORT=" at an existing file: only a summary of an earlier run is replaced; anything else is kept
// as it was, and no summary is written.
TEST_F(InterruptedE2ETest, ReportReplacesOnlyAnEarlierSummary) {
    const struct {
        const char* name;
        std::string bytes;
        bool replaced;
    } cases[] = {
        {"unrelated text", "deployment finished\r\n", false},
        {"JSON of another shape", "{\"road\":\"A1\",\"package\":\"x\",\"counts\":[1,2]}", false},
        {"earlier summary",
         "{\"road\":\"uninstall\",\"completed\":false,\"counts\":{\"removed\":0,\"scheduled\":0,\"left_alone\":0,"
         "\"failed\":0},\"removed\":[],\"scheduled\":[],\"left_alone\":[],\"failed\":[]}",
         true},
    };
    testing_support::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!Paths::FileExists(Paths::Join(kInstallDir, Product::kMainProgram))) Install();
        DeleteFileW(UninstallLogPath().c_str());
        const std::wstring report = scratch / L"result.json";
        ASSERT_TRUE(WriteFileBytes(report, c.bytes));
        Sleep(50);  // the file is older than the run

        RunAndWaitForTheCopy(Paths::Join(kInstallDir, L"Uninstall.exe"), L"/S \"/REPORT=" + report + L"\"");

        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, Product::kMainProgram)));  // uninstalled either way
        if (c.replaced) {
            EXPECT_TRUE(WaitFor([&] { return IsSummaryOfRoad(ReadFileBytes(report), "uninstall"); }))
                << ReadFileBytes(report);
            cJSON* root = cJSON_Parse(ReadFileBytes(report).c_str());
            EXPECT_TRUE(cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root, "completed"))) << ReadFileBytes(report);
            cJSON_Delete(root);
        } else {
            const std::string kept =
                "report file " + WideToUtf8(report) + " is not the summary of an earlier run, kept";
            // The first start and the copy each refuse: the copy's line is the second.
            EXPECT_TRUE(WaitFor([&] {
                const std::string log = UninstallLogText();
                size_t first = log.find(kept);
                return first != std::string::npos && log.find(kept, first + 1) != std::string::npos;
            })) << UninstallLogText();
            EXPECT_EQ(ReadFileBytes(report), c.bytes);
        }
        DeleteFileW(report.c_str());
    }
}

}  // namespace
