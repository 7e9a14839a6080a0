#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/product.h"
#include "base/cipher.h"
#include "base/paths.h"
#include "base/scoped.h"
#include "base/text.h"
#include "tests/harness/testing.h"
#include "tests/harness/uninstaller_copy.h"

namespace {

using testing_support::BinDir;
using testing_support::kInstallDir;
using testing_support::PendingFileRenames;
using testing_support::RunChild;
using testing_support::UninstallerCopy;
using testing_support::UninstallLogPath;
using testing_support::UninstallLogText;

// The product's four services, in the order the uninstaller removes them.
std::vector<const wchar_t*> ProductServices() {
    std::vector<const wchar_t*> names(std::begin(Product::kServicesBeforeFiles),
                                      std::end(Product::kServicesBeforeFiles));
    names.push_back(Product::kServiceAfterFiles);
    return names;
}

bool ServiceRegistered(const wchar_t* name) {
    ScopedServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    ScopedServiceHandle service(manager.IsValid() ? OpenServiceW(manager.Get(), name, SERVICE_QUERY_STATUS) : nullptr);
    return service.IsValid();
}

void DeleteServiceIfRegistered(const wchar_t* name) {
    ScopedServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    ScopedServiceHandle service(manager.IsValid() ? OpenServiceW(manager.Get(), name, DELETE) : nullptr);
    if (service.IsValid()) DeleteService(service.Get());
}

class UninstallE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
    }
    void TearDown() override {
        for (const wchar_t* name : ProductServices()) DeleteServiceIfRegistered(name);
        testing_support::RemoveInstalledProduct();
    }
};

TEST_F(UninstallE2ETest, SilentRunRemovesTheProductAndKeepsForeignEntries) {
    UninstallerCopy copy;
    ASSERT_TRUE(copy.RunSilent());

    for (const wchar_t* gone : {L"qalmex.exe", L"vorizar.exe", L"Orbwpapp.exe", L"OrbwpCore.dll", L"Utils", L"skin",
                                L"plugins", L"config", L"config.set", L"wpres.pak", L"logs"})
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, gone)))
            << "left: " << std::string(gone, gone + wcslen(gone));
    for (const wchar_t* kept : {L"UserNotes.txt", L"OtherVendor", L"foreign_tool.exe"})
        EXPECT_TRUE(Paths::Exists(Paths::Join(kInstallDir, kept)))
            << "removed: " << std::string(kept, kept + wcslen(kept));

    std::string log = UninstallLogText();
    EXPECT_EQ(log.find("illegal call"), std::string::npos);
    const char* inOrder[] = {"start uninstall thread...",
                             "start call program",
                             "start close all processes",
                             "remove desktop shortcuts",
                             "remove start menu shortcuts",
                             "remove cef cache",
                             "remove file by registry",
                             "remove autorun",
                             "start delete all files in C:\\Program Files\\Korvelia",
                             "File NOT exists in xml: ",
                             "end delete all files in C:\\Program Files\\Korvelia",
                             "remove registry",
                             "Delete uninstall registry",
                             "start uninstall DerurorudizoVE.",
                             "start create runonce bat",
                             "re unistinfo ret=",
                             "CMainWnd::OnClose finish"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
    // Logged by the worker right after it released the main window's wait: either order is possible.
    EXPECT_NE(log.find("CInstallingModel::OnRealInstallEnd"), std::string::npos);
    for (const char* foreign : {"UserNotes.txt", "OtherVendor", "foreign_tool.exe"})
        EXPECT_NE(log.find(std::string("File NOT exists in xml: ") + foreign + "\r\n"), std::string::npos) << foreign;
    // The temporary copy removes its own directory at the end; the running program and the 7-Zip
    // library it has loaded can only go at the next restart.
    EXPECT_TRUE(!Paths::Exists(copy.Dir()) || PendingFileRenames().find(copy.Dir()) != std::wstring::npos);
}

TEST_F(UninstallE2ETest, SilentRunRemovesTheServicesTheProductRegistered) {
    ASSERT_TRUE(testing_support::InstallProduct(kInstallDir, L"/services=yes"));
    for (const wchar_t* name : ProductServices()) ASSERT_TRUE(ServiceRegistered(name)) << WideToUtf8(name);

    UninstallerCopy copy;
    ASSERT_TRUE(copy.RunSilent());

    // A deleted service leaves the manager's list once no handle holds it: give that a bounded moment.
    for (const wchar_t* name : ProductServices()) {
        bool gone = false;
        for (int i = 0; i < 100 && !(gone = !ServiceRegistered(name)); ++i) Sleep(50);
        EXPECT_TRUE(gone) << "still registered: " << WideToUtf8(name);
        EXPECT_EQ(UninstallLogText().find("delete " + WideToUtf8(name) + " fail"), std::string::npos)
            << WideToUtf8(name);
    }
}

TEST_F(UninstallE2ETest, TokenMadeUnderAnotherKeyIsRefused) {
    UninstallerCopy copy;
    ASSERT_TRUE(copy.RunSilentWithToken(EncryptText(L"nhifsni", L"0123456789abcdef0123456789abcdef")));
    EXPECT_NE(UninstallLogText().find("illegal call\r\n"), std::string::npos);
    EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, L"qalmex.exe")));
}

TEST_F(UninstallE2ETest, StartupFailuresLeaveTheProductAlone) {
    struct Case {
        std::wstring exe;
        bool withSevenZip;
        const char* line;
    } cases[] = {
        {Paths::Join(BinDir(), L"unsigned\\Uninstall.exe"), true, "pre init check failed, ret = 2\r\n"},
        {Paths::Join(BinDir(), L"Uninstall.exe"), false, "pre init check failed, ret = 3\r\n"},
        {Paths::Join(BinDir(), L"corrupt_project\\Uninstall.exe"), true, "init config failed, exit\r\n"},
    };
    for (const Case& c : cases) {
        DeleteFileW(UninstallLogPath().c_str());
        UninstallerCopy copy(c.withSevenZip, c.exe);
        ASSERT_TRUE(copy.RunSilent());
        EXPECT_NE(UninstallLogText().find(c.line), std::string::npos) << c.line << UninstallLogText();
        EXPECT_EQ(UninstallLogText().find("start uninstall thread"), std::string::npos);
        EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, L"qalmex.exe")));
        // A failed start removes its temporary copy; its running program goes at the next restart.
        EXPECT_TRUE(!Paths::Exists(copy.Dir()) || PendingFileRenames().find(copy.Dir()) != std::wstring::npos);
    }
}

TEST_F(UninstallE2ETest, SecondUninstallerExitsWhileTheFirstHoldsTheGuard) {
    HANDLE guard = CreateMutexW(nullptr, TRUE, Product::kInstanceMutex);
    ASSERT_NE(guard, nullptr);
    UninstallerCopy copy;
    EXPECT_TRUE(copy.RunSilent());
    CloseHandle(guard);
    EXPECT_NE(UninstallLogText().find("CheckSingleInstance failed, exit\r\n"), std::string::npos);
    EXPECT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, L"qalmex.exe")));
}

TEST_F(UninstallE2ETest, FirstStartRelaunchesFromATemporaryCopy) {
    std::wstring installed = Paths::Join(kInstallDir, L"Uninstall.exe");
    DWORD code = 1;
    ASSERT_TRUE(RunChild(L"\"" + installed + L"\" /S", 60000, &code));
    EXPECT_EQ(code, 0u);
    // The copy runs on after the first process ended: wait for its last line.
    testing_support::WaitForUninstallEnd(GetTickCount64() + 60000);
    std::string log = UninstallLogText();
    EXPECT_NE(log.find("parent process path= "), std::string::npos);
    EXPECT_EQ(log.find("illegal call"), std::string::npos) << "the copy got a valid caller token";
    EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << log;
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe")));
}

}  // namespace
