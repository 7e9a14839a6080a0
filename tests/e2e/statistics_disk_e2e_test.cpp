// A whole silent uninstall while the statistics service answers with what would fill a disk: a small
// gzip answer that inflates to gigabytes, a 200 MB answer streamed without a declared length, and a
// redirect to itself. The user's Internet cache and temporary folder keep their size, no scratch file
// is left, the redirects stop after a few, and the run ends as promptly as against a healthy service.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/product.h"
#include "base/scoped.h"
#include "tests/harness/testing.h"
#include "tests/net/service_client.h"

namespace {

using testing_support::kInstallDir;
using testing_support::RunChild;
using testing_support::UninstallLogPath;

// A healthy run takes a few seconds; a report that downloaded its answer whole would take far longer
// only if the run waited for it, which it never did: the bound is for the run, the folders are the point.
constexpr DWORD kBoundMs = 60000;
// Reports in a silent run (uninstall_from, uninstall_1, silent_uninstall, uninstall_2), each with its
// first request and three redirects at most.
constexpr size_t kMostStatisticsRequests = 4 * 4;

bool IsRelaunchFolderName(const std::wstring& name) {
    return name.size() > 5 && name.front() == L'{' && name.compare(name.size() - 5, 5, L"}.tmp") == 0;
}

// Bytes of the files below `dir` (links not followed); at the top level, the run's own log and its
// relaunch folders are left out when `ownEntriesOut` is set.
ULONGLONG FolderBytes(const std::wstring& dir, bool ownEntriesOut) {
    ULONGLONG bytes = 0;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Paths::Join(dir, L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if (ownEntriesOut && (lstrcmpiW(name.c_str(), L"korvel_uninst.log") == 0 || IsRelaunchFolderName(name)))
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            bytes += FolderBytes(Paths::Join(dir, name), false);
        else
            bytes += (static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return bytes;
}

std::vector<std::wstring> ScratchFiles() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((Paths::TempDirectory() + L"krv*.tmp").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(entry.cFileName);
    while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

bool UninstallerRunning() {
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W process = {sizeof(process)};
    if (!snapshot.IsValid() || !Process32FirstW(snapshot.Get(), &process)) return false;
    do
        if (lstrcmpiW(process.szExeFile, L"Uninstall.exe") == 0) return true;
    while (Process32NextW(snapshot.Get(), &process));
    return false;
}

struct Folders {
    ULONGLONG cache, temp;
};

Folders Measure(const std::wstring& cache) {
    return {FolderBytes(cache, false), FolderBytes(Paths::TempDirectory(), true)};
}

class StatisticsDiskE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer";
        // What earlier programs left is not this run's.
        for (const std::wstring& name : ScratchFiles()) DeleteFileW((Paths::TempDirectory() + name).c_str());
        // This process's own network stack makes its cache folders before anything is measured.
        DWORD flags = 0;
        InternetGetConnectedState(&flags, 0);
        m_cache = Paths::ShellFolder(CSIDL_INTERNET_CACHE, true);
        ASSERT_FALSE(m_cache.empty()) << "no Internet cache folder";
    }
    void TearDown() override { RemoveProduct(); }
    static void RemoveProduct() {
        service_client::Reset();
        testing_support::RemoveInstalledProduct();
    }
    std::wstring m_cache;
};

TEST_F(StatisticsDiskE2ETest, HostileStatisticsAnswersLeaveNothingOnDisk) {
    struct Case {
        const char* name;
        const char* answer;
    };
    const Case cases[] = {
        {"healthy answer, for comparison", R"({"mode":"raw","body":"ok"})"},
        {"gzip answer of 2 MB inflating to 2 GB", R"({"mode":"gzip","bytes":2147483648})"},
        {"200 MB answer without a declared length", R"({"mode":"huge","bytes":209715200,"declare":false})"},
        {"redirect to itself", R"({"mode":"redirect"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
        ASSERT_TRUE(service_client::SetAnswer("/korvel", c.answer));
        const Folders before = Measure(m_cache);

        const ULONGLONG start = GetTickCount64();
        DWORD code = 1;
        ASSERT_TRUE(RunChild(L"\"" + Paths::Join(kInstallDir, L"Uninstall.exe") + L"\" /S", kBoundMs, &code));
        EXPECT_EQ(code, 0u);
        const std::string log = testing_support::WaitForUninstallEnd(start + kBoundMs);
        EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << "the copy did not end in time:\n" << log;
        // Reports still in flight die with the process: measure once it is gone.
        while (GetTickCount64() - start < kBoundMs && UninstallerRunning()) Sleep(200);
        EXPECT_FALSE(UninstallerRunning()) << "the copy still runs after " << kBoundMs << " ms";
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe"))) << "the product was not removed";

        const Folders after = Measure(m_cache);
        EXPECT_EQ(after.cache, before.cache) << "the Internet cache grew";
        EXPECT_EQ(after.temp, before.temp) << "the temporary folder grew (log and relaunch folder left out)";
        EXPECT_TRUE(ScratchFiles().empty()) << "a krv*.tmp scratch file was left";
        size_t requests = service_client::Requests("/korvel").size();
        printf("%s: run %.1f s, Internet cache %llu -> %llu bytes, temporary folder %llu -> %llu bytes, %u requests\n",
               c.name, (GetTickCount64() - start) / 1000.0, before.cache, after.cache, before.temp, after.temp,
               static_cast<unsigned>(requests));
        EXPECT_GE(requests, 1u) << "the statistics service was not asked";
        EXPECT_LE(requests, kMostStatisticsRequests);
        RemoveProduct();
    }
}

}  // namespace
