#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/registry.h"
#include "base/ui_thread.h"
#include "engine/uninstall_task_impl.h"
#include "tests/harness/testing.h"

namespace {

// Records what the engine reports, on the thread that receives it.
class RecordingCallback : public IUninstallCallback {
public:
    RecordingCallback() : realEnd(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~RecordingCallback() { CloseHandle(realEnd); }
    void OnUninstallStart() override { events.push_back(kStart); }
    void OnProgress(int value) override {
        events.push_back(value);
        uiThreadOnly &= GetCurrentThreadId() == uiThread;
    }
    void OnUninstallEnd() override { events.push_back(kEnd); }
    void OnRealUninstallEnd() override {
        realEndOnWorker = GetCurrentThreadId() != uiThread;
        SetEvent(realEnd);
    }

    static constexpr int kStart = -1, kEnd = -2;
    DWORD uiThread = GetCurrentThreadId();
    HANDLE realEnd;
    std::vector<int> events;
    bool uiThreadOnly = true;
    bool realEndOnWorker = false;
};

// Pumps the UI thread's messages until the engine's very last call.
bool PumpUntil(HANDLE event, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (MsgWaitForMultipleObjects(1, &event, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) return true;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return false;
}

// Runs the whole engine on `installDir` to its end, pumping the UI thread meanwhile. No program of the
// product is there: the uninstaller counts as started from it.
void RunEngine(const testing_support::ScratchDir& installDir, RecordingCallback* callback, DWORD timeoutMs) {
    ASSERT_TRUE(CreateUIThreadWindow());
    CUninstallTask task;
    std::optional<CInstallDirectory> proven = CInstallDirectory::Prove(installDir.Path(), installDir.Path());
    ASSERT_TRUE(proven);
    task.SetInstallDir(std::move(*proven));
    task.StartUninstall(callback);
    ASSERT_TRUE(PumpUntil(callback->realEnd, timeoutMs));
}

TEST(UninstallerTest, ProgressFollowsTheSequenceAndEndsAt99) {
    testing_support::ScratchDir installDir;
    // Unsigned files that no list names stay; signed ones belong to the product and go, one progress step each.
    for (int i = 0; i < 5; ++i)
        testing_support::WriteFileBytes(installDir / (L"file" + std::to_wstring(i) + L".dat"), "x");
    std::wstring signedSource = Paths::Join(testing_support::BinDir(), L"7z.dll");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            CopyFileW(signedSource.c_str(), (installDir / (L"signed" + std::to_wstring(i) + L".dll")).c_str(), FALSE));

    RecordingCallback callback;
    ASSERT_NO_FATAL_FAILURE(RunEngine(installDir, &callback, 120000));

    const std::vector<int>& e = callback.events;
    ASSERT_GE(e.size(), 12u);
    std::vector<int> head(e.begin(), e.begin() + 8);
    EXPECT_EQ(head, (std::vector<int>{RecordingCallback::kStart, 1, 4, 5, 6, 7, 8, 9}));
    std::vector<int> tail(e.end() - 4, e.end());
    EXPECT_EQ(tail, (std::vector<int>{97, 98, 99, RecordingCallback::kEnd}));
    for (size_t i = 8; i + 4 < e.size(); ++i) {
        EXPECT_GE(e[i], 10);
        EXPECT_LE(e[i], 98);
        if (i > 8) {
            EXPECT_GE(e[i], e[i - 1]);
        }
    }
    EXPECT_EQ(e.size(), 12u + 3u) << "one progress value per deleted file";
    EXPECT_FALSE(Paths::Exists(installDir / L"signed0.dll"));
    EXPECT_TRUE(Paths::Exists(installDir / L"file0.dat"));
    EXPECT_TRUE(callback.uiThreadOnly);
    EXPECT_TRUE(callback.realEndOnWorker);
}

// The file step has 88 values of the bar to spend on any number of files: each value reaches the UI
// thread once, in order, however many files share it (every send waits for the UI thread).
TEST(UninstallerTest, FileStepSendsEachProgressValueOnce) {
    constexpr int kFiles = 120;  // more files than values
    testing_support::ScratchDir installDir;
    std::wstring signedSource = Paths::Join(testing_support::BinDir(), L"signature_probe_signed.exe");
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(
            CopyFileW(signedSource.c_str(), (installDir / (L"signed" + std::to_wstring(i) + L".exe")).c_str(), FALSE));

    RecordingCallback callback;
    ASSERT_NO_FATAL_FAILURE(RunEngine(installDir, &callback, 240000));

    const std::vector<int>& e = callback.events;
    auto fileStep = std::find(e.begin(), e.end(), 9);
    ASSERT_NE(fileStep, e.end());
    std::vector<int> values(fileStep + 1, std::find(fileStep, e.end(), 97));
    ASSERT_FALSE(values.empty());
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]) << "at " << i;
    EXPECT_GE(values.size(), 50u) << "the bar moves through the step";
    EXPECT_LE(values.size(), 88u);
    EXPECT_FALSE(Paths::Exists(installDir / L"signed0.exe"));
}

TEST(UninstallTaskTest, GameCenterFlagAndInstallDirRules) {
    CUninstallTask task;
    wchar_t buffer[MAX_PATH] = L"kept";
    task.GetInstallDir(buffer, MAX_PATH);  // none set yet
    EXPECT_STREQ(buffer, L"kept");
    // Without a proven directory the engine does not start at all.
    EXPECT_FALSE(task.StartUninstall(nullptr));

    testing_support::ScratchDir dir;
    std::optional<CInstallDirectory> proven = CInstallDirectory::Prove(dir.Path(), dir.Path());
    ASSERT_TRUE(proven);
    const std::wstring path = proven->Path();
    ASSERT_LT(path.size(), static_cast<size_t>(MAX_PATH));
    task.SetInstallDir(std::move(*proven));
    wcscpy(buffer, L"unchanged");
    task.GetInstallDir(buffer, static_cast<int>(path.size()));  // exactly the length: no room for the terminator
    EXPECT_STREQ(buffer, L"unchanged");
    task.GetInstallDir(buffer, static_cast<int>(path.size() + 1));
    EXPECT_EQ(std::wstring(buffer), path);
    EXPECT_TRUE(task.QueryOption());
}

TEST(UninstallTaskTest, GameCenterVendorDecidesWhetherTheUninstallChoiceCounts) {
    constexpr wchar_t kKey[] = L"SOFTWARE\\ZYRGameCenter";
    testing_support::ScopedRegistryTree tree(HKEY_LOCAL_MACHINE, kKey);
    struct {
        const wchar_t* vendor;  // null: value missing
        bool ours;
    } cases[] = {{nullptr, false}, {L"", false}, {L"other", false}, {L"xxKoRvElyy", true}, {L"korvel", true}};
    for (const auto& c : cases) {
        Registry::DeleteValue(HKEY_LOCAL_MACHINE, kKey, L"VendorID");
        if (c.vendor) {
            ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, kKey, L"VendorID", c.vendor));
        }
        CUninstallTask task;
        EXPECT_EQ(task.CheckGameCenterVendor() != FALSE, c.ours) << (c.vendor ? c.vendor : L"(missing)");
    }
    EXPECT_TRUE(CUninstallTask().IsGameCenterNotPlayed());
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, kKey, L"Played", L"1"));
    EXPECT_FALSE(CUninstallTask().IsGameCenterNotPlayed());
}

}  // namespace
