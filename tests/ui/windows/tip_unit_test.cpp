#include <gtest/gtest.h>

#include "base/cipher.h"
#include "ui/windows/question_input_wnd.h"
#include "ui/windows/web_answer.h"

namespace {

struct ContactCase {
    const wchar_t* phone;
    const wchar_t* weixin;
    const wchar_t* qq;
    const wchar_t* email;
    ContactCheck expected;
};

TEST(ContactRule, DecidesWhatIsSent) {
    const ContactCase cases[] = {
        {L"", L"", L"", L"", ContactCheck::kNothingEntered},
        {L"", L"wx_id_77", L"", L"", ContactCheck::kSend},
        {L"", L"", L"123456", L"", ContactCheck::kSend},
        {L"", L"", L"", L"a@b.cn", ContactCheck::kSend},
        {L"", L" ", L"", L"", ContactCheck::kSend},  // white space is text
        {L"12345678901", L"", L"", L"", ContactCheck::kBadPhone},
        {L"12345678901", L"wx", L"", L"", ContactCheck::kBadPhone},  // a bad phone is never sent
        {L"13912345678", L"", L"", L"", ContactCheck::kSend},
        {L"14712345678", L"", L"", L"", ContactCheck::kSend},
        {L"14612345678", L"", L"", L"", ContactCheck::kBadPhone},
        {L"15012345678", L"", L"", L"", ContactCheck::kSend},
        {L"15312345678", L"", L"", L"", ContactCheck::kSend},
        {L"15412345678", L"", L"", L"", ContactCheck::kBadPhone},
        {L"15912345678", L"", L"", L"", ContactCheck::kSend},
        {L"18012345678", L"", L"", L"", ContactCheck::kSend},
        {L"18112345678", L"", L"", L"", ContactCheck::kBadPhone},
        {L"18212345678", L"", L"", L"", ContactCheck::kSend},
        {L"18312345678", L"", L"", L"", ContactCheck::kBadPhone},
        {L"18512345678", L"", L"", L"", ContactCheck::kSend},
        {L"18912345678", L"", L"", L"", ContactCheck::kSend},
        {L"1391234567", L"", L"", L"", ContactCheck::kBadPhone},    // ten digits
        {L"139123456789", L"", L"", L"", ContactCheck::kBadPhone},  // twelve digits
        {L" 13912345678", L"", L"", L"", ContactCheck::kBadPhone},  // the whole text must match
        {L"1391234567a", L"", L"", L"", ContactCheck::kBadPhone},
    };
    for (const ContactCase& c : cases)
        EXPECT_EQ(c.expected, CheckContact(c.phone, c.weixin, c.qq, c.email))
            << "phone '" << testing::PrintToString(std::wstring(c.phone)) << "' weixin '"
            << testing::PrintToString(std::wstring(c.weixin)) << "'";
}

struct AnswerCase {
    const char* body;
    bool parsed, ok;
    const wchar_t* message;
    bool hasData;
    const char* openid;
    const char* openkey;
};

TEST(WebAnswer, ReadsLeniently) {
    const AnswerCase cases[] = {
        {"{\"errno\":0,\"msg\":\"ok\"}", true, true, L"ok", false, "", ""},
        {"{\"errno\":1,\"msg\":\"\xe9\xaa\x8c\xe8\xaf\x81\xe7\xa0\x81\xe9\x94\x99\xe8\xaf\xaf\"}", true, false,
         L"验证码错误", false, "", ""},
        {"{\"msg\":\"no errno\"}", true, false, L"no errno", false, "", ""},
        {"{\"errno\":\"0\"}", true, false, L"", false, "", ""},  // a text is not a number
        {"{\"errno\":0,\"data\":{\"openid_encrypt_self\":\"oid\",\"openkey\":\"k1\"}}", true, true, L"", true, "oid",
         "k1"},
        {"{\"errno\":0,\"data\":{\"openkey\":7}}", true, true, L"", true, "", ""},
        {"{\"errno\":0,\"data\":\"text\"}", true, true, L"", false, "", ""},
        {"not json", false, false, L"", false, "", ""},
        {"", false, false, L"", false, "", ""},
        {nullptr, false, false, L"", false, "", ""},
    };
    for (const AnswerCase& c : cases) {
        WebAnswer answer = ParseWebAnswer(c.body);
        SCOPED_TRACE(c.body ? c.body : "(null)");
        EXPECT_EQ(c.parsed, answer.parsed);
        EXPECT_EQ(c.ok, answer.ok);
        EXPECT_EQ(std::wstring(c.message), answer.message);
        EXPECT_EQ(c.hasData, answer.hasData);
        EXPECT_EQ(std::string(c.openid), answer.openid);
        EXPECT_EQ(std::string(c.openkey), answer.openkey);
    }
}

}  // namespace
