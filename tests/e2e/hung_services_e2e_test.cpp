// A whole silent uninstall, started from the installation directory, while every web service accepts
// the connection and then never answers, or trickles an answer without end: the run may not wait for
// them. (The wall times against a healthy, refusing, silent and endless service are measured by
// scripts/bench-services.sh; this checks only that the run ends well inside a generous bound.)
#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"
#include "base/product.h"
#include "tests/harness/testing.h"
#include "tests/net/service_client.h"

namespace {

using testing_support::kInstallDir;
using testing_support::RunChild;
using testing_support::UninstallLogPath;

// Every service the uninstaller talks to in a silent run (statistics, options, questionnaire,
// activity, leaving reasons).
const char* const kServicePaths[] = {"/korvel", "/live/intf/getUninstallOptions", "/live/intf/GetConfig",
                                     "/pc/ud/dogsun", "/inst/uninst.php"};
// Far more than a run needs against a healthy service (a few seconds), far less than a hung service
// holds a connection (the reference services keep a silent one for 120 s, an endless one for ever).
constexpr DWORD kBoundMs = 60000;

class HungServicesE2ETest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer"; }
    void TearDown() override { RemoveProduct(); }
    static void Install() {
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
    }
    static void RemoveProduct() {
        service_client::Reset();
        testing_support::RemoveInstalledProduct();
    }
};

TEST_F(HungServicesE2ETest, SilentUninstallEndsWhileEveryServiceHangs) {
    for (const char* mode : {"silent", "endless"}) {
        SCOPED_TRACE(mode);
        ASSERT_NO_FATAL_FAILURE(Install());
        for (const char* path : kServicePaths)
            ASSERT_TRUE(service_client::SetAnswer(path, std::string(R"({"mode":")") + mode + R"("})"));

        const ULONGLONG start = GetTickCount64();
        DWORD code = 1;
        ASSERT_TRUE(RunChild(L"\"" + Paths::Join(kInstallDir, L"Uninstall.exe") + L"\" /S", kBoundMs, &code))
            << "the first start waits for the statistics service";
        EXPECT_EQ(code, 0u);
        const std::string log = testing_support::WaitForUninstallEnd(start + kBoundMs);
        EXPECT_NE(log.find("CMainWnd::OnClose finish"), std::string::npos) << "the copy did not end in time:\n" << log;
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe"))) << "the product was not removed";
        // The services were asked all the same.
        EXPECT_FALSE(service_client::Requests("/korvel").empty());
        EXPECT_FALSE(service_client::Requests("/pc/ud/dogsun").empty());
        RemoveProduct();
    }
}

}  // namespace
