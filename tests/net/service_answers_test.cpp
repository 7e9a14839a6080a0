// The JSON answers and bodies of the web services, on their bytes (also run natively under the sanitizers).
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/cipher.h"
#include "cJSON.h"
#include "net/service_answers.h"

namespace {

TEST(ServiceAnswersTest, DecimalsReadLikeTheRuntimeAndSaturate) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"3", 3},
        {"  \t\n-42x", -42},
        {"+7", 7},
        {"x1", 0},
        {"", 0},
        {"-", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"\xc2\xa0"
         "5",
         0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDecimal(std::string(c.text)), c.value) << c.text;
        std::wstring wide(c.text, c.text + strlen(c.text));
        EXPECT_EQ(ReadDecimal(wide), c.value) << c.text;
    }
    EXPECT_EQ(ReadDecimal(std::wstring(L"\x3000"
                                       L"5")),
              0)
        << "wide blanks beyond ASCII do not count";
    EXPECT_EQ(ReadDecimal(std::wstring(L"\xff11")), 0) << "nor do wide digits";
}

TEST(ServiceAnswersTest, OptionsAnswersGiveTheirDataText) {
    struct Case {
        const char* body;
        bool ok;
        const char* data;
    } cases[] = {
        {R"({"errno":0,"data":"3,1"})", true, "3,1"},
        {R"({"errno":0.0,"data":"2"})", true, "2"},
        {R"({"errno":0,"data":""})", false, ""},
        {R"({"errno":1,"data":"3"})", false, ""},
        {R"({"errno":"0","data":"3"})", false, ""},
        {R"({"data":"3"})", false, ""},
        {R"({"errno":0,"data":3})", false, ""},
        {R"({"errno":0,"data":"3,1")", false, ""},
        {R"([0,"3"])", false, ""},
        {"", false, ""},
        {nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "(null)");
        std::string data;
        EXPECT_EQ(ReadOptionsData(c.body, &data), c.ok);
        if (c.ok) {
            EXPECT_EQ(data, c.data);
        }
    }
}

TEST(ServiceAnswersTest, OptionNumbersAreEveryPieceBetweenCommas) {
    struct Case {
        const wchar_t* text;
        std::vector<int> options;
    } cases[] = {
        {L"3,1", {3, 1}}, {L"2,x,4,", {2, 0, 4, 0}},        {L" -2, 7z", {-2, 7}}, {L",", {0, 0}},
        {L"5", {5}},      {L"1,99999999999", {1, INT_MAX}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitOptionNumbers(c.text), c.options);
}

TEST(ServiceAnswersTest, OnlyATextStatusOtherThanZeroEnablesTheQuestionnaire) {
    struct Case {
        const char* body;
        bool enabled;
        const char* url;
    } cases[] = {
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"1","url":"survey.example/q?a=1"}}})", true,
         "survey.example/q?a=1"},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"2"}}})", true, ""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"-1","url":7}}})", true, ""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":1,"url":"http://x"}}})", false, ""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"0","url":"http://x"}}})", false, ""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"4294967296","url":"http://x"}}})", true,
         "http://x"},
        {R"({"errno":1,"data":{"uninstall_questionnaire":{"status":"1","url":"http://x"}}})", false, ""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":"1"}})", false, ""},
        {R"({"errno":0,"data":"text"})", false, ""},
        {R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"1","url":"http://x/\u95ee"}}})", true,
         "http://x/\xe9\x97\xae"},
        {"not json", false, ""},
        {nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "(null)");
        std::string url;
        EXPECT_EQ(ReadQuestionnaire(c.body, &url), c.enabled);
        EXPECT_EQ(url, c.url);
    }
}

// Every value comes back from the printed text exactly, quotes, controls and non-ASCII bytes included.
TEST(ServiceAnswersTest, ActivityBodyCarriesItsValuesInOrder) {
    const std::string pid = "orbwp_\"main\"\\", version = "6.3.12.1010", mid = "AB\r\n\t\x01", mid2 = "\xe4\xb8\xad-2",
                      modver = "1.0.0.1";
    std::string text = ActivityJsonText("set", pid, version, mid, mid2, modver);
    EXPECT_EQ(text.find_first_of(" \r\n\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("{\"type\":\"set\",\"pid\":"), 0u) << text;
    cJSON* json = cJSON_Parse(text.c_str());
    ASSERT_NE(json, nullptr) << text;
    const char* keys[] = {"type", "pid", "mid", "mid2", "appver", "modver", "appname"};
    const std::string values[] = {"set", pid, mid, mid2, version, modver, "wp"};
    int index = 0;
    for (const cJSON* item = json->child; item; item = item->next, ++index) {
        ASSERT_LT(index, 7);
        EXPECT_STREQ(item->string, keys[index]);
        ASSERT_TRUE(cJSON_IsString(item));
        EXPECT_EQ(item->valuestring, values[index]);
    }
    EXPECT_EQ(index, 7);
    cJSON_Delete(json);
    EXPECT_EQ(ActivityJsonText(nullptr, "", "", "", "", "").find("{\"type\":\"\","), 0u);
}

TEST(ServiceAnswersTest, ActivityAnswerMustNameTheMachineAfterItsFirstCharacter) {
    const std::string mid2 = "M2-7f3a";
    struct Case {
        std::string plain;
        bool names;
    } cases[] = {
        {"{\"mid2\":\"M2-7f3a\"}", true},      {"xM2-7f3a", true}, {"M2-7f3a", false}, {"{\"mid2\":\"other\"}", false},
        {std::string("x\0M2-7f3a", 9), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ActivityAnswerNames(EncipherActivityText(c.plain), mid2), c.names) << c.plain;
    EXPECT_FALSE(ActivityAnswerNames("!!not base64!!", mid2));
    EXPECT_FALSE(ActivityAnswerNames(EncipherActivityText("xx"), "")) << "no identifier, no match";
    EXPECT_EQ(EncipherActivityText(""), "");
    std::string plain;
    ASSERT_TRUE(BlowfishDecrypt(EncipherActivityText("{}"), "e7a1d450-6b3f-4c2e-8d91-2f0b6c38a5e7", &plain));
    EXPECT_EQ(plain, std::string("{}\0\0\0\0\0\0", 8)) << "the service's key, zero padded";
}

}  // namespace
