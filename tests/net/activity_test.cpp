// The activity report against the reference activity service, which deciphers what it receives.
#include <gtest/gtest.h>

#include "base/cipher.h"
#include "base/text.h"
#include "identity/machine_id.h"
#include "net/activity_report.h"
#include "net/http_post.h"
#include "net/netlib_binding.h"
#include "net/report_values.h"
#include "net/service_hosts.h"
#include "tests/net/service_client.h"

namespace {

constexpr char kActivityKey[] = "e7a1d450-6b3f-4c2e-8d91-2f0b6c38a5e7";

std::wstring ActivityUrl() { return std::wstring(L"http://") + ServiceHosts::Activity() + L"/pc/ud/dogsun"; }

class ActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer";
        ASSERT_TRUE(SharedNetLib()->Load(service_client::NetLibPath()));
    }
};

TEST(ActivityDefaultTest, MakersOwnChannelsDefaultToOne) {
    for (const wchar_t* listed : {L"korvel_home", L"KORVEL_HOME", L"Orbsafe", L"qalm", L"brendale", L"orbse", L"system",
                                  L"SYSTEM_7", L"Systemx"})
        EXPECT_EQ(DefaultActivityResult(listed), 1u) << WideToUtf8(listed);
    for (const wchar_t* other : {L"", L"sys", L"orbwp_main", L"qalm2", L" qalm", L"syste"})
        EXPECT_EQ(DefaultActivityResult(other), 0u) << WideToUtf8(other);
}

TEST(ActivityNoLibraryTest, WithoutTheLibraryTheDefaultComesAtOnce) {
    ASSERT_TRUE(service_client::Reset());
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ReportActivity("set", L"qalm", L"1.0.0.0"), 1u);
    EXPECT_EQ(ReportActivity("set", L"orbwp_main", L"1.0.0.0"), 0u);
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_TRUE(service_client::Requests("/pc/ud/dogsun").empty());
}

TEST_F(ActivityTest, ReportIsDecipheredByTheServiceAndKnownMachineGivesOne) {
    char mid[64] = {};
    ASSERT_TRUE(GetMachineId(mid, sizeof(mid)));
    std::string mid2 = WideToUtf8(MachineId2Text());
    ASSERT_FALSE(mid2.empty());
    struct Case {
        const wchar_t* channel;
        const char* pidJson;
    } cases[] = {{L"orbwp_main", "orbwp_main"}, {L"a\"b\\c", "a\\\"b\\\\c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pidJson);
        ASSERT_TRUE(service_client::Reset());
        EXPECT_EQ(ReportActivity("set", c.channel, L"6.3.12.1010"), 1u);
        auto requests = service_client::Requests("/pc/ud/dogsun");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].body.rfind("data=", 0), 0u);
        // This test program has no version resource: modver is empty.
        EXPECT_EQ(requests[0].decoded, std::string(R"({"type":"set","pid":")") + c.pidJson + R"(","mid":")" + mid +
                                           R"(","mid2":")" + mid2 +
                                           R"(","appver":"6.3.12.1010","modver":"","appname":"wp"})");
    }
}

TEST_F(ActivityTest, AnswersThatDoNotNameTheMachineGiveZero) {
    std::string withoutMid2, onlyMid2;
    ASSERT_TRUE(BlowfishEncrypt(R"({"errno":0,"known":0})", kActivityKey, &withoutMid2));
    ASSERT_TRUE(BlowfishEncrypt(WideToUtf8(MachineId2Text()), kActivityKey, &onlyMid2));  // found at position 0
    for (const std::string& body : {withoutMid2, onlyMid2, std::string("not base64 at all!"), std::string()}) {
        SCOPED_TRACE(body);
        ASSERT_TRUE(service_client::SetAnswer("/pc/ud/dogsun", R"({"mode":"raw","body":")" + body + "\"}"));
        EXPECT_EQ(ReportActivity("set", L"qalm", L"6.3.12.1010"), 0u) << "even for a listed channel";
    }
}

TEST_F(ActivityTest, FailedOrOversizedAnswersGiveTheDefault) {
    for (const char* answer : {R"({"mode":"huge"})", R"({"mode":"truncated","body":"abcdefgh"})",
                               R"({"mode":"json","status":503,"body":{"errno":1}})"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(service_client::SetAnswer("/pc/ud/dogsun", answer));
        ULONGLONG start = GetTickCount64();
        EXPECT_EQ(ReportActivity("set", L"brendale", L"1"), 1u);
        EXPECT_EQ(ReportActivity("set", L"orbwp_main", L"1"), 0u);
        EXPECT_LT(GetTickCount64() - start, 20000u);
    }
}

TEST_F(ActivityTest, SilentServiceGivesTheDefaultAfterTheTimeOut) {
    ASSERT_TRUE(service_client::SetAnswer("/pc/ud/dogsun", R"({"mode":"silent","delay":90})"));
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ReportActivity("set", L"Orbsafe", L"1"), 1u);
    ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, kActivityTimeoutMs - 500);
    EXPECT_LE(elapsed, kActivityTimeoutMs + 2000);
}

TEST_F(ActivityTest, PostAndWaitEndsAtOnceOnCancelOrZeroTimeOut) {
    ASSERT_TRUE(service_client::SetAnswer("/pc/ud/dogsun", R"({"mode":"slow","delay":5})"));
    ScopedHandle cancel(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    std::string response = "untouched";
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(PostAndWait(ActivityUrl(), L"data", L"x", &response, 10000, cancel.Get()));
    EXPECT_FALSE(PostAndWait(ActivityUrl(), L"data", L"x", &response, 0));
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_EQ(response, "untouched");
    // The cancelled post was sent; the zero time-out one was not.
    EXPECT_EQ(service_client::WaitForRequests("/pc/ud/dogsun", 1, 5000).size(), 1u);

    ASSERT_TRUE(service_client::SetAnswer("/pc/ud/dogsun", R"({"mode":"raw","body":"plain answer"})"));
    EXPECT_TRUE(PostAndWait(ActivityUrl(), L"data", L"y", &response, 10000));
    EXPECT_EQ(response, "plain answer");
}

}  // namespace
