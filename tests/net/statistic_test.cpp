// The statistics reporter against the reference statistics service.
#include <gtest/gtest.h>

#include "base/cipher.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/text.h"
#include "identity/machine_id.h"
#include "net/lifetime_report.h"
#include "net/oem_domain_table.h"
#include "net/report_values.h"
#include "net/service_hosts.h"
#include "net/statistic.h"
#include "tests/harness/testing.h"
#include "tests/net/service_client.h"

namespace {

using service_client::QueryFields;
using service_client::Requests;

class StatisticTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer"; }
    testing_support::ScopedRegistryTree m_settings{HKEY_CURRENT_USER, Product::kSettingsKey};
};

// Decides for itself whether the machine is online.
class StatisticWithLink : public CStatistic {
public:
    explicit StatisticWithLink(bool online) : m_online(online) {}
    bool IsOnline() override { return m_online; }

private:
    bool m_online;
};

TEST_F(StatisticTest, SynchronousReportCarriesTheQueryFields) {
    ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, Product::kSettingsKey, L"pid", L"orbwp_main"));
    CStatistic statistic;
    statistic.SetType(L"korvel");
    EXPECT_TRUE(statistic.Report(L"uninstall_from", L"&ex1=explorer&ex2=10.0", 1));

    auto requests = Requests("/korvel");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].host, WideToUtf8(ServiceHosts::Statistics()));
    auto fields = QueryFields(requests[0].query);
    char mid[64] = {};
    ASSERT_TRUE(GetMachineId(mid, sizeof(mid)));
    EXPECT_EQ(fields["pid"], "orbwp_main");
    EXPECT_EQ(fields["type"], "korvel");
    EXPECT_EQ(fields["action"], "uninstall_from");
    EXPECT_EQ(fields["mid"], mid);
    EXPECT_EQ(fields["mid"].size(), 32u);
    EXPECT_EQ(fields["mid2"], WideToUtf8(MachineId2Text()));
    EXPECT_FALSE(fields["mid2"].empty());
    // The product's main program beside this program gives the version.
    EXPECT_EQ(fields["appver"], "6.3.12.1010");
    EXPECT_EQ(fields["ex1"], "explorer");
    EXPECT_EQ(fields["ex2"], "10.0");
    EXPECT_EQ(fields.count("modver"), 0u);
    EXPECT_EQ(requests[0].query.rfind("pid=orbwp_main&type=korvel&action=uninstall_from&appver=", 0), 0u);
}

TEST_F(StatisticTest, NothingIsSentWithoutActionOrType) {
    CStatistic statistic;
    EXPECT_FALSE(statistic.Report(L"uninstall_1", nullptr, 1)) << "no type set yet";
    statistic.SetType(L"korvel");
    EXPECT_FALSE(statistic.Report(L"", nullptr, 1));
    EXPECT_FALSE(statistic.Report(nullptr, nullptr, 0));
    EXPECT_FALSE(statistic.ReportAs(L"", L"silent_uninstall", nullptr, 1));
    EXPECT_TRUE(Requests("/korvel").empty());
}

TEST_F(StatisticTest, MissingChannelSendsAnEmptyPidAndTheTypeGiven) {
    CStatistic statistic;
    statistic.SetType(L"other");
    EXPECT_TRUE(statistic.ReportAs(L"korvel", L"silent_uninstall", nullptr, 1));
    auto requests = Requests("/korvel");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query.rfind("pid=&type=korvel&action=silent_uninstall&", 0), 0u) << requests[0].query;
}

TEST_F(StatisticTest, PlaceholdersInValuesAreExpandedByLaterOnes) {
    ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, Product::kSettingsKey, L"pid", L"chan"));
    CStatistic statistic;
    std::wstring url = statistic.BuildUrl(L"t{pid}", L"a{type}", L"&x={pid}");
    EXPECT_NE(url.find(L"type=tchan&action=a{type}&"), std::wstring::npos) << WideToUtf8(url);
    EXPECT_NE(url.find(L"&x={pid}"), std::wstring::npos) << "the extra text goes in unchanged";
}

TEST_F(StatisticTest, AsynchronousReportsRunOnTheirOwnThreadAndArrive) {
    StatisticWithLink statistic(true);
    statistic.SetType(L"korvel");
    bool called = false, result = false;
    EXPECT_TRUE(statistic.Report(L"uninstall_1", nullptr, 0, [&](bool ok) {
        result = ok;
        called = true;
    }));
    EXPECT_TRUE(WaitForPendingReports(20000));
    EXPECT_TRUE(called);
    EXPECT_TRUE(result);
    auto requests = Requests("/korvel");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(QueryFields(requests[0].query)["action"], "uninstall_1");
}

TEST_F(StatisticTest, OfflineAsynchronousSendsNothingSynchronousStillTries) {
    StatisticWithLink statistic(false);
    statistic.SetType(L"korvel");
    bool called = false;
    EXPECT_TRUE(statistic.Report(L"uninstall_1", nullptr, 0, [&](bool) { called = true; }));
    EXPECT_TRUE(WaitForPendingReports(10000));
    EXPECT_FALSE(called);
    EXPECT_TRUE(Requests("/korvel").empty());
    EXPECT_TRUE(statistic.Report(L"uninstall_from", nullptr, 1));
    EXPECT_EQ(Requests("/korvel").size(), 1u);
}

TEST_F(StatisticTest, AsynchronousUrlIsCutTo2048Characters) {
    StatisticWithLink statistic(true);
    statistic.SetType(L"korvel");
    EXPECT_TRUE(statistic.Report(L"uninstall_1", (L"&ex1=" + std::wstring(3000, L'x')).c_str(), 0));
    EXPECT_TRUE(WaitForPendingReports(20000));
    auto requests = Requests("/korvel");
    ASSERT_EQ(requests.size(), 1u);
    std::string sent = "http://" + requests[0].host + requests[0].path + "?" + requests[0].query;
    EXPECT_EQ(sent.size(), CStatistic::kMaxAsyncUrlChars);
}

TEST_F(StatisticTest, FailedDownloadIsReportedAsFailure) {
    CStatistic statistic;
    statistic.SetType(L"korvel");
    EXPECT_FALSE(statistic.Download(L"http://127.0.0.1:1/korvel", nullptr, false, nullptr));
    EXPECT_FALSE(statistic.Download(L"", nullptr, false, nullptr));
}

// Only a whole 2xx answer within the cap is a success; a hostile answer costs at most the cap and a few
// redirects, and no compressed answer is asked for.
TEST_F(StatisticTest, OnlyAWholeSuccessfulAnswerWithinItsLimitsIsSuccess) {
    struct Case {
        const char* name;
        const char* answer;
        bool success;
    };
    const Case cases[] = {
        {"plain answer", R"({"mode":"raw","body":"ok"})", true},
        {"not found", R"({"mode":"raw","body":"gone","status":404})", false},
        {"server error", R"({"mode":"raw","body":"busy","status":503})", false},
        {"one redirect", R"({"mode":"redirect","location":"/inst/uninst.php"})", true},
        {"redirect loop", R"({"mode":"redirect"})", false},
        {"1 MB, declared", R"({"mode":"huge","bytes":1048576})", false},
        {"1 MB, streamed", R"({"mode":"huge","bytes":1048576,"declare":false})", false},
        {"gzip of 1 GB of zeros", R"({"mode":"gzip","bytes":1073741824})", false},
    };
    const std::wstring url =
        std::wstring(L"http://") + ServiceHosts::Statistics() + L"/korvel?type=korvel&action=limits";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service_client::Reset());
        ASSERT_TRUE(service_client::SetAnswer("/korvel", c.answer));
        CStatistic statistic;
        EXPECT_EQ(statistic.Download(url, nullptr, false, nullptr), c.success);
        auto requests = Requests("/korvel");
        ASSERT_FALSE(requests.empty());
        EXPECT_LE(requests.size(), 4u) << "the first request and three redirects at most";
        for (const auto& request : requests)
            EXPECT_EQ(request.headers.count("accept-encoding"), 0u) << "a compressed answer was asked for";
    }
}

TEST_F(StatisticTest, AnAnswerGoesIntoANamedFileOnly) {
    testing_support::ScratchDir dir;
    const std::wstring file = dir / L"answer.txt";
    ASSERT_TRUE(testing_support::WriteFileBytes(file, std::string(100, 'x')));
    CStatistic statistic;
    EXPECT_TRUE(statistic.Download(std::wstring(L"http://") + ServiceHosts::Statistics() + L"/korvel?action=file",
                                   file.c_str(), false, nullptr));
    EXPECT_EQ(testing_support::ReadFileBytes(file), "ok") << "the answer replaces what the file held";
}

TEST_F(StatisticTest, OemTableRewritesTheStatisticsHost) {
    testing_support::ScopedRegistryTree appPaths(HKEY_LOCAL_MACHINE, Product::kAppPathsKey);
    const std::wstring oemKey = std::wstring(Product::kAppPathsKey) + L"\\oemconfig";
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, L"oem_f", L"1"));
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, oemKey, EncryptText(L"statis", kOemTableKey),
                                      EncryptText(L"localhost", kOemTableKey)));
    // Not enciphered, and not a text: both skipped.
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, oemKey, L"plain", L"other.example"));
    ASSERT_TRUE(Registry::WriteDword(HKEY_LOCAL_MACHINE, oemKey, EncryptText(L"web", kOemTableKey), 7));

    CStatistic statistic;
    ASSERT_TRUE(statistic.OemTable().IsOn());
    EXPECT_EQ(statistic.OemTable().Table().size(), 1u);
    statistic.SetType(L"korvel");
    EXPECT_TRUE(statistic.Report(L"uninstall_from", nullptr, 1));
    auto requests = Requests("/korvel");
    ASSERT_EQ(requests.size(), 1u);
    std::string port = WideToUtf8(ServiceHosts::Statistics());
    port = port.substr(port.find(':'));
    EXPECT_EQ(requests[0].host, "localhost" + port) << "same path and port on the partner's host";
}

TEST(OemDomainTableTest, SwitchOffOrUnknownNameLeavesTheUrl) {
    testing_support::ScopedRegistryTree appPaths(HKEY_LOCAL_MACHINE, Product::kAppPathsKey);
    COemDomainTable off(L"korvel");
    off.Load();
    EXPECT_FALSE(off.IsOn());
    EXPECT_EQ(off.Rewrite(L"statis", L"http://a.example/x"), L"http://a.example/x");

    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, L"oem_f", L"1"));
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, std::wstring(Product::kAppPathsKey) + L"\\oemconfig",
                                      EncryptText(L"statis", kOemTableKey), EncryptText(L"b.example", kOemTableKey)));
    COemDomainTable on(L"korvel");
    on.Load();
    struct Case {
        const wchar_t* name;
        const wchar_t* url;
        const wchar_t* expected;
    } cases[] = {
        {L"statis", L"http://a.example:81/k?h=a.example", L"http://b.example:81/k?h=b.example"},
        {L"statis", L"http://a.example", L"http://b.example"},
        {L"web", L"http://a.example/k", L"http://a.example/k"},
        {L"statis", L"a.example/k", L"a.example/k"},
        {L"statis", L"http:///k", L"http:///k"},
    };
    for (const Case& c : cases) EXPECT_EQ(on.Rewrite(c.name, c.url), c.expected) << WideToUtf8(c.url);
}

}  // namespace

namespace {

TEST(LifetimeReportTest, DaysInstalledCountsWholeCalendarDays) {
    SYSTEMTIME today = {};
    today.wYear = 2026;
    today.wMonth = 12;
    today.wDay = 12;
    today.wHour = 0;
    struct Case {
        const wchar_t* installDate;
        int days;
    } cases[] = {
        {L"2026-11-12 14:51:15", 30},
        {L"2026-12-12 23:59:59", 0},
        {L"2025-12-12 00:00:00", 365},
        {L"2026-12-11 23:59:59", 1},
        {L"2026-02-31 10:00:00", 0},
        {L"1969-12-31 10:00:00", 0},
        {L"2026-11-12", 0},
        {L"", 0},
        {L"2027-01-01 00:00:00", -20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysInstalled(c.installDate, today), c.days)
            << std::string(c.installDate, c.installDate + wcslen(c.installDate));
}

TEST(LifetimeReportTest, InstallDateIsEscapedForTheUrl) {
    EXPECT_EQ(EscapeForUrl(L"2026-11-12 14:51:15"), L"2026-11-12%2014%3A51%3A15");
    EXPECT_EQ(EscapeForUrl(L"a&b=\x4e2d"), L"a%26b%3D%E4%B8%AD");
    std::wstring escaped = EscapeForUrl(std::wstring(1000, L' '));
    EXPECT_EQ(escaped.size(), 2598u) << "at most 2600 characters, never half an escape";
}

}  // namespace
