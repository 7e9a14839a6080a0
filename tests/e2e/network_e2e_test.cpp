// A whole silent uninstall, started from the installation directory as a user starts it, against the
// reference web services: what reached them, and that the product is still removed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "base/paths.h"
#include "base/product.h"
#include "base/sysinfo.h"
#include "base/text.h"
#include "identity/machine_id.h"
#include "net/report_values.h"
#include "tests/harness/testing.h"
#include "tests/net/service_client.h"

namespace {

using service_client::QueryFields;
using service_client::RecordedRequest;
using testing_support::BinDir;
using testing_support::kInstallDir;
using testing_support::RunChild;
using testing_support::UninstallLogPath;
using testing_support::UninstallLogText;

// The statistics requests in arrival order, by action.
std::vector<std::pair<std::string, std::map<std::string, std::string>>> StatisticsEvents() {
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    for (const RecordedRequest& r : service_client::Requests("/korvel")) {
        auto fields = QueryFields(r.query);
        events.push_back({fields["action"], fields});
    }
    return events;
}

class NetworkE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer";
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
        ASSERT_TRUE(Paths::FileExists(Paths::Join(kInstallDir, L"OrbVarUZ.dll")));
    }
    void TearDown() override { testing_support::RemoveInstalledProduct(); }
    // Starts the installed uninstaller silently and waits for its relaunched copy to finish.
    void UninstallSilently() {
        DWORD code = 1;
        ASSERT_TRUE(RunChild(L"\"" + Paths::Join(kInstallDir, L"Uninstall.exe") + L"\" /S", 60000, &code));
        EXPECT_EQ(code, 0u);
        testing_support::WaitForUninstallEnd(GetTickCount64() + 180000);
        ASSERT_NE(UninstallLogText().find("CMainWnd::OnClose finish"), std::string::npos) << UninstallLogText();
        // The last report leaves while the copy ends.
        for (int i = 0; i < 100 && StatisticsEvents().size() < 4; ++i) Sleep(100);
    }
    void ExpectUntrustedLibraryIgnored(const wchar_t* variant);
};

TEST_F(NetworkE2ETest, SilentUninstallReportsEverythingAndTheServiceDeciphersTheActivity) {
    UninstallSilently();
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe"))) << "the product was not removed";

    char mid[64] = {};
    ASSERT_TRUE(GetMachineId(mid, sizeof(mid)));
    std::string mid2 = WideToUtf8(MachineId2Text());
    std::string modver = WideToUtf8(GetFixedFileVersionText(Paths::Join(BinDir(), L"Uninstall.exe")));
    ASSERT_EQ(modver, "3.2.0.1");

    auto events = StatisticsEvents();
    std::vector<std::string> actions;
    for (const auto& e : events) actions.push_back(e.first);
    EXPECT_EQ(actions, (std::vector<std::string>{"uninstall_from", "uninstall_1", "silent_uninstall", "uninstall_2"}));
    for (auto& event : events) {
        SCOPED_TRACE(event.first);
        auto& fields = event.second;
        EXPECT_EQ(fields["pid"], "orbwp_main");
        EXPECT_EQ(fields["type"], "korvel");
        EXPECT_EQ(fields["mid"], mid);
        EXPECT_EQ(fields["mid2"], mid2);
        EXPECT_EQ(fields["appver"], "6.3.12.1010");
        if (event.first == "uninstall_from") {
            EXPECT_EQ(fields["ex1"], "e2e_network_tests") << "the program that started the uninstaller";
            EXPECT_TRUE(std::regex_match(fields["ex2"], std::regex("[0-9]+\\.[0-9]+"))) << fields["ex2"];
        }
        if (event.first == "uninstall_2") {
            EXPECT_EQ(fields["ex1"], "30") << "days since the installation";
            EXPECT_TRUE(std::regex_match(fields["ex2"],
                                         std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}%20[0-9]{2}%3A[0-9]{2}%3A[0-9]{2}")))
                << fields["ex2"];
        }
    }

    auto options = service_client::Requests("/live/intf/getUninstallOptions");
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].query, "appver=6.3.12.1010&modver=" + modver + "&pid=orbwp_main");

    auto activity = service_client::Requests("/pc/ud/dogsun");
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_EQ(activity[0].decoded, std::string(R"({"type":"set","pid":"orbwp_main","mid":")") + mid + R"(","mid2":")" +
                                       mid2 + R"(","appver":"6.3.12.1010","modver":")" + modver +
                                       R"(","appname":"wp"})");
    // The service knows the machine: its answer names the second identifier.
    EXPECT_NE(UninstallLogText().find("re unistinfo ret=1\r\n"), std::string::npos) << UninstallLogText();
}

// The installed library replaced by one the uninstaller must not trust: it is never loaded, and every
// report that does not need it still goes.
void NetworkE2ETest::ExpectUntrustedLibraryIgnored(const wchar_t* variant) {
    ASSERT_TRUE(CopyFileW(Paths::Join(Paths::Join(BinDir(), variant), L"VarUZ.dll").c_str(),
                          Paths::Join(kInstallDir, L"OrbVarUZ.dll").c_str(), FALSE));
    UninstallSilently();
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe"))) << "the product was not removed";

    std::vector<std::string> actions;
    for (const auto& e : StatisticsEvents()) actions.push_back(e.first);
    EXPECT_EQ(actions, (std::vector<std::string>{"uninstall_from", "uninstall_1", "silent_uninstall", "uninstall_2"}));
    // Everything else goes through the library: nothing of it reached the services.
    EXPECT_TRUE(service_client::Requests("/live/intf/getUninstallOptions").empty());
    EXPECT_TRUE(service_client::Requests("/pc/ud/dogsun").empty());
    // Without an answer the channel's default stands: 0 for this channel.
    EXPECT_NE(UninstallLogText().find("re unistinfo ret=0\r\n"), std::string::npos) << UninstallLogText();
}

TEST_F(NetworkE2ETest, UnsignedLibraryIsNeverLoadedAndStatisticsStillGo) {
    ExpectUntrustedLibraryIgnored(L"unsigned_netlib");
}

TEST_F(NetworkE2ETest, ForeignSignedLibraryIsNeverLoadedAndStatisticsStillGo) {
    ExpectUntrustedLibraryIgnored(L"foreign_netlib");
}

}  // namespace
