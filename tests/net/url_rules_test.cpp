// The one rule for every address the program opens: what passes, in which form, and what never does.
#include <gtest/gtest.h>

#include <string>

#include "net/url_rules.h"

namespace {

struct UrlCase {
    const wchar_t* address;
    const wchar_t* canonical;  // null: refused
};

const UrlCase kCases[] = {
    // Web addresses, rebuilt from their parts.
    {L"http://survey.example/q?a=1", L"http://survey.example/q?a=1"},
    {L"HTTPS://Survey.Example:8443/Q#top", L"https://survey.example:8443/Q#top"},
    {L"hTtP://127.0.0.1:9/survey", L"http://127.0.0.1:9/survey"},
    {L"http://survey.example", L"http://survey.example/"},
    {L"http://survey.example?x=1", L"http://survey.example/?x=1"},
    {L"http://[::1]:8080/a", L"http://[::1]:8080/a"},
    {L"http://survey.example/a%20b%2Fc", L"http://survey.example/a%20b%2Fc"},
    {L"http://survey.example/\u95ee\u5377?k=\"<x>\"", L"http://survey.example/%E9%97%AE%E5%8D%B7?k=%22%3Cx%3E%22"},
    {L"http://survey.example/100%", L"http://survey.example/100%25"},
    {L"http://survey.example/a#b#c", L"http://survey.example/a#b%23c"},
    {L"http://survey.example:080/", L"http://survey.example:80/"},
    // Local programs and files, however they are spelled.
    {L"C:\\http\\..\\windows\\system32\\notepad.exe", nullptr},
    {L"file:///C:/http/../windows/system32/notepad.exe", nullptr},
    {L"FILE://localhost/C:/windows/notepad.exe", nullptr},
    {L"\\\\server\\share\\http.exe", nullptr},
    {L"notepad.exe http://x", nullptr},
    {L"survey.example/q", nullptr},
    {L"www.http.example", nullptr},
    {L"javascript:alert('http://x')", nullptr},
    {L"ms-settings:http", nullptr},
    {L"httpx://survey.example/", nullptr},
    {L"http:survey.example", nullptr},
    {L"http:/survey.example", nullptr},
    {L"http:\\\\survey.example\\q", nullptr},
    {L"http:/\\survey.example", nullptr},
    {L" http://survey.example/", nullptr},
    {L"http://survey.example/ q", nullptr},
    {L"http://survey.example/\tq", nullptr},
    {L"http://survey.example/q\r\nx", nullptr},
    {L"http://survey.example/\u0085", nullptr},
    // Hosts that are not what they look like, or none at all.
    {L"http:///C:/windows/notepad.exe", nullptr},
    {L"http://", nullptr},
    {L"http://:80/", nullptr},
    {L"http://trusted.example@evil.example/", nullptr},
    {L"http://user:pass@survey.example/", nullptr},
    {L"http://survey.example\\@evil.example/", nullptr},
    {L"http://survey.example%2F@evil/", nullptr},
    {L"http://survey..example/", nullptr},
    {L"http://.survey.example/", nullptr},
    {L"http://survey.example./", nullptr},
    {L"http://-survey.example/", nullptr},
    {L"http://survey_example/", nullptr},
    {L"http://\u95ee\u5377.example/", nullptr},
    {L"http://[::1/", nullptr},
    {L"http://[::1]x/", nullptr},
    // Ports.
    {L"http://survey.example:/", nullptr},
    {L"http://survey.example:0/", nullptr},
    {L"http://survey.example:65536/", nullptr},
    {L"http://survey.example:8o/", nullptr},
    {L"http://survey.example:80:80/", nullptr},
    {L"", nullptr},
};

TEST(UrlRulesTest, OnlyAbsoluteWebUrlsWithAHostPassInTheirRebuiltForm) {
    for (const UrlCase& c : kCases) {
        std::wstring canonical = L"left over";
        const bool accepted = CanonicalWebUrl(c.address, &canonical);
        EXPECT_EQ(accepted, c.canonical != nullptr) << "address #" << (&c - kCases);
        EXPECT_EQ(canonical, c.canonical ? std::wstring(c.canonical) : std::wstring()) << "address #" << (&c - kCases);
        // The rebuilt form is a fixed point: opening it again changes nothing.
        std::wstring again;
        if (accepted) {
            EXPECT_TRUE(CanonicalWebUrl(canonical, &again) && again == canonical) << "address #" << (&c - kCases);
        }
    }
}

TEST(UrlRulesTest, LongAddressesAndLoneSurrogatesAreRefused) {
    std::wstring canonical;
    std::wstring longest = L"http://survey.example/" + std::wstring(kMaxWebUrlChars - 22, L'a');
    EXPECT_TRUE(CanonicalWebUrl(longest, &canonical));
    EXPECT_FALSE(CanonicalWebUrl(longest + L"a", &canonical));
    // Encoding may not carry it past the limit either.
    EXPECT_FALSE(CanonicalWebUrl(L"http://survey.example/" + std::wstring(kMaxWebUrlChars - 30, L'"'), &canonical));
    EXPECT_FALSE(CanonicalWebUrl(std::wstring(L"http://survey.example/") + wchar_t(0xD800) + L"x", &canonical));
    EXPECT_FALSE(CanonicalWebUrl(std::wstring(L"http://survey.example/") + wchar_t(0xDC00), &canonical));
    EXPECT_FALSE(CanonicalWebUrl(std::wstring(L"http://survey.example/a\0b", 25), &canonical));
    EXPECT_FALSE(CanonicalWebUrl(L"http://survey.example/", nullptr));
}

}  // namespace
