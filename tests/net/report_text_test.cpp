// The statistics URL, its OEM host rewrite and the leaving-reason answer text (also run natively under
// the sanitizers).
#include <gtest/gtest.h>

#include <string>

#include "cJSON.h"
#include "net/report_text.h"

namespace {

TEST(ReportTextTest, StatisticUrlFillsEveryPlaceholderInOrder) {
    StatisticFields fields = {L"6.3.12.1010", L"MID", L"orbwp", L"9.9.9.9", L"MID2"};
    EXPECT_EQ(StatisticUrl(L"stat.example:8080", L"korvel", L"uninstall_1", nullptr, fields),
              L"http://stat.example:8080/korvel?pid=orbwp&type=korvel&action=uninstall_1&appver=6.3.12.1010&mid=MID"
              L"&mid2=MID2");
    // Values go in as they are; one holding a later placeholder is expanded too, an earlier one is not.
    StatisticFields odd = {L"{mid}", L"", L"{type}", L"", L"{pid}"};
    EXPECT_EQ(StatisticUrl(L"h", L"t{pid}", L"a b&c", L"&ex1=3&ex2={mid}", odd),
              L"http://h/korvel?pid={type}&type=t{type}&action=a b&c&appver=&mid=&mid2={type}&ex1=3&ex2={mid}");
    EXPECT_EQ(StatisticUrl(L"", L"", L"", L"", {}), L"http:///korvel?pid=&type=&action=&appver=&mid=&mid2=");
}

TEST(ReportTextTest, ReplaceAllScansOnAfterEachValue) {
    struct Case {
        const wchar_t *text, *key, *value, *expected;
    } cases[] = {
        {L"aXbXc", L"X", L"XX", L"aXXbXXc"}, {L"XXX", L"XX", L"", L"X"}, {L"abc", L"X", L"y", L"abc"},
        {L"abc", L"", L"y", L"abc"},         {L"", L"X", L"y", L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        ReplaceAll(&text, c.key, c.value);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ReportTextTest, UrlHostIsReplacedWhereverItOccurs) {
    struct Case {
        const wchar_t *url, *expected;
    } cases[] = {
        {L"http://a.example:81/k?h=a.example", L"http://b.example:81/k?h=b.example"},
        {L"http://a.example", L"http://b.example"},
        {L"a.example/k", L"a.example/k"},
        {L"http:///k", L"http:///k"},
        {L"http://", L"http://"},
        {L"http://:81/x", L"http://b.example/x"},
        {L"x://a://b/c", L"x://b.example://b/c"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceUrlHost(c.url, L"b.example"), c.expected);
}

TEST(ReportTextTest, AnswerTextKeepsTheTemplateAndEscapesValues) {
    EXPECT_EQ(FeedbackAnswerText(L"M", L"6.3", L"", L"1,3", L"me@example.com"),
              L"{\"mid\":\"M\",\t\"appver\":\"6.3\", \t\"modver\":\"\", \t\"check\":\"1,3\", \t\"contact\":"
              L"\"me@example.com\" \t}");
    struct Case {
        const wchar_t *value, *escaped;
    } cases[] = {
        {L"say \"hi\"\\", L"say \\\"hi\\\"\\\\"},
        {L"\r\n\x01\x1f ", L"\\u000d\\u000a\\u0001\\u001f "},
        {L"\x4e2d\x7f/", L"\x4e2d\x7f/"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonEscape(c.value), c.escaped);
}

// Whatever ASCII the user types, the answer text stays JSON with that contact.
TEST(ReportTextTest, AnswerTextIsWellFormedForAnyAsciiContact) {
    std::wstring contact;
    for (wchar_t c = 1; c < 0x80; ++c) contact += c;
    std::wstring text = FeedbackAnswerText(L"", L"", L"", L"2", contact);
    std::string bytes(text.begin(), text.end());  // ASCII only
    cJSON* json = cJSON_Parse(bytes.c_str());
    ASSERT_NE(json, nullptr) << bytes;
    const cJSON* parsed = cJSON_GetObjectItemCaseSensitive(json, "contact");
    ASSERT_TRUE(cJSON_IsString(parsed));
    EXPECT_EQ(std::string(parsed->valuestring), std::string(contact.begin(), contact.end()));
    cJSON_Delete(json);
}

}  // namespace
