// The remote uninstall configuration against the reference product web service.
#include <gtest/gtest.h>

#include <vector>

#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "net/netlib_binding.h"
#include "net/uninstall_config.h"
#include "tests/harness/testing.h"
#include "tests/net/service_client.h"

namespace {

using service_client::SetAnswer;

const std::vector<int> kDefaults = {1, 2, 3, 4};

// A text as a JSON string's content.
std::string Escape(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '"' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer";
        ASSERT_TRUE(SharedNetLib()->Load(service_client::NetLibPath()));
    }
    // One options request; the list and flag that GetFeedback gives, and how long it took.
    static int AskOptions(std::vector<int>* options, ULONGLONG* elapsedMs = nullptr) {
        UninstallFeedbackConfig config;
        config.RequestOptions();
        ULONGLONG start = GetTickCount64();
        int answered = config.GetFeedback(options);
        if (elapsedMs) *elapsedMs = GetTickCount64() - start;
        config.ReleaseRequest();
        return answered;
    }
};

TEST_F(RemoteConfigTest, OptionsAnswersGiveTheirLists) {
    struct Case {
        const char* body;
        std::vector<int> options;
        int answered;
    } cases[] = {
        {R"({"errno":0,"data":"3,1"})", {3, 1}, 1},
        {R"({"errno":0,"data":""})", kDefaults, 0},
        {R"({"errno":0,"data":"2,x,4,"})", {2, 0, 4, 0}, 1},
        {R"({"errno":0,"data":" -2, 7z"})", {-2, 7}, 1},
        {R"({"errno":1,"data":"3"})", kDefaults, 0},
        {R"({"errno":"0","data":"3"})", kDefaults, 0},
        {R"({"data":"3"})", kDefaults, 0},
        {R"({"errno":0,"data":3})", kDefaults, 0},
        {R"({"errno":0})", kDefaults, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(SetAnswer("/live/intf/getUninstallOptions",
                              std::string(R"({"mode":"raw","body":)") + "\"" + Escape(c.body) + "\"}"));
        std::vector<int> options;
        EXPECT_EQ(AskOptions(&options), c.answered);
        EXPECT_EQ(options, c.options);
    }
}

// Answers that are not JSON, not whole, or too much: the defaults stay, and GetFeedback waits no longer
// than its 2 seconds.
TEST_F(RemoteConfigTest, BadOrMissingAnswersKeepTheDefaultsWithinTwoSeconds) {
    const char* answers[] = {
        R"({"mode":"raw","body":"{\"errno\":0,\"data\":\"3,1\""})",
        R"({"mode":"raw","body":"3,1"})",
        R"({"mode":"truncated","body":"{\"errno\":0,\"data\":\"3,1\"}"})",
        R"({"mode":"huge"})",
        R"({"mode":"endless"})",
        R"({"mode":"silent","delay":30})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(SetAnswer("/live/intf/getUninstallOptions", answer));
        std::vector<int> options;
        ULONGLONG elapsed = 0;
        EXPECT_EQ(AskOptions(&options, &elapsed), 0);
        EXPECT_EQ(options, kDefaults);
        EXPECT_LE(elapsed, 2500u);
    }
}

TEST_F(RemoteConfigTest, SilentServiceGivesTheDefaultsAfterTwoSecondsAndALateAnswerStillCounts) {
    ASSERT_TRUE(
        SetAnswer("/live/intf/getUninstallOptions", R"({"mode":"slow","delay":3,"body":{"errno":0,"data":"3,1"}})"));
    UninstallFeedbackConfig config;
    config.RequestOptions();
    std::vector<int> options;
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(config.GetFeedback(&options), 0);
    ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, 1900u);
    EXPECT_LE(elapsed, 2500u);
    EXPECT_EQ(options, kDefaults);
    Sleep(2500);
    EXPECT_EQ(config.GetFeedback(&options), 1);
    EXPECT_EQ(options, (std::vector<int>{3, 1}));
}

TEST_F(RemoteConfigTest, RegisteredProductGivesTheRequestItsValues) {
    testing_support::ScopedRegistryTree appPaths(HKEY_LOCAL_MACHINE, Product::kAppPathsKey);
    testing_support::ScopedRegistryTree settings(HKEY_CURRENT_USER, Product::kSettingsKey);
    ASSERT_TRUE(Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue,
                                      testing_support::BinDir()));
    ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, Product::kSettingsKey, L"pid", L" \tpelmora_7 "));
    std::vector<int> options;
    AskOptions(&options);
    auto requests = service_client::Requests("/live/intf/getUninstallOptions");
    ASSERT_EQ(requests.size(), 1u);
    // This test program carries no version resource: modver is empty.
    EXPECT_EQ(requests[0].query, "appver=6.3.12.1010&modver=&pid=pelmora_7");
}

TEST(RemoteConfigNoLibraryTest, WithoutTheLibraryNothingIsSentAndNothingWaits) {
    ASSERT_TRUE(service_client::Reset());
    std::vector<int> options;
    UninstallFeedbackConfig config;
    config.RequestOptions();
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(config.GetFeedback(&options), 0);
    EXPECT_LT(GetTickCount64() - start, 200u);
    EXPECT_EQ(options, kDefaults);
    CUninstallConfig questionnaire;
    questionnaire.RequestConfig();
    EXPECT_EQ(questionnaire.GetQuestionnaireUrl(), L"");
    EXPECT_TRUE(service_client::Requests().empty());
}

TEST(QuestionnaireParseTest, OnlyATextStatusOtherThanZeroEnablesIt) {
    struct Case {
        const char* body;
        bool enabled;
        const wchar_t* url;
    } cases[] = {
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"1","url":"survey.example/q?a=1"}}})", true,
         L"survey.example/q?a=1"},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"2"}}})", true, L""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":1,"url":"http://x"}}})", false, L""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"0","url":"http://x"}}})", false, L""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"abc","url":"http://x"}}})", false, L""},
        {R"({"errno":1,"data":{"uninstall_questionnaire":{"status":"1","url":"http://x"}}})", false, L""},
        {R"({"errno":0,"data":"text"})", false, L""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"1","url":"http://x/\u95ee\u5377"}}})", true,
         L"http://x/\x95ee\x5377"},
        {"not json", false, L""},
        {nullptr, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "(null)");
        std::wstring url;
        EXPECT_EQ(CUninstallConfig::ParseQuestionnaire(c.body, &url), c.enabled);
        EXPECT_EQ(url, c.url);
    }
}

TEST(QuestionnaireParseTest, ChannelsWithTheMarkerAskForIt) {
    EXPECT_TRUE(CUninstallConfig::ChannelWantsQuestionnaire(L"pelmora"));
    EXPECT_TRUE(CUninstallConfig::ChannelWantsQuestionnaire(L"x_PELMORA_2"));
    EXPECT_FALSE(CUninstallConfig::ChannelWantsQuestionnaire(L"orbwp_main"));
    EXPECT_FALSE(CUninstallConfig::ChannelWantsQuestionnaire(L""));
}

// The questionnaire configuration, counting the answers it has taken in: what an answer left behind is
// read only once the answer was handled.
class CountedConfig : public CUninstallConfig {
public:
    ~CountedConfig() { ReleaseRequest(); }  // no answer may reach the counter once it is gone

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override {
        CUninstallConfig::OnTaskEvent(task, info);
        if (info && (info->state == kHttpFinished || info->state == kHttpFailed))
            ReleaseSemaphore(m_handled.Get(), 1, nullptr);
    }
    // True when one more answer was handled within 10 s.
    bool WaitForAnswer() { return WaitForSingleObject(m_handled.Get(), 10000) == WAIT_OBJECT_0; }

private:
    ScopedHandle m_handled{CreateSemaphoreW(nullptr, 0, 100, nullptr)};
};

TEST_F(RemoteConfigTest, QuestionnaireAnswerIsStoredOnlyWhenEnabled) {
    CountedConfig config;
    ASSERT_TRUE(SetAnswer(
        "/live/intf/GetConfig",
        R"({"mode":"json","body":{"errno":0,"data":{"uninstall_questionnaire":{"status":1,"url":"http://n"}}}})"));
    config.RequestConfig();
    ASSERT_TRUE(config.WaitForAnswer());
    EXPECT_EQ(config.GetQuestionnaireUrl(), L"") << "a number status gives no questionnaire";

    ASSERT_TRUE(SetAnswer(
        "/live/intf/GetConfig",
        R"({"mode":"json","body":{"errno":0,"data":{"uninstall_questionnaire":{"status":"1","url":"survey.example/k"}}}})"));
    config.RequestConfig();
    ASSERT_TRUE(config.WaitForAnswer());
    EXPECT_EQ(config.GetQuestionnaireUrl(), L"survey.example/k");

    // A later negative answer does not clear it.
    ASSERT_TRUE(SetAnswer("/live/intf/GetConfig", R"({"mode":"json","body":{"errno":1}})"));
    config.RequestConfig();
    ASSERT_TRUE(config.WaitForAnswer());
    EXPECT_EQ(config.GetQuestionnaireUrl(), L"survey.example/k");
    EXPECT_EQ(service_client::Requests("/live/intf/GetConfig").size(), 3u);
}

}  // namespace
