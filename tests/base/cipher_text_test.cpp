#include <gtest/gtest.h>

#include <string>

#include "base/cipher.h"

namespace {

// The wide forms: the same ciphers over the UTF-8 forms of UTF-16 texts.
TEST(CipherTextTest, BlowfishTextsGoThroughUtf8) {
    EXPECT_EQ(EncryptText(L"nhifsni", L"0123456789abcdef"), L"gfDvawPFvMw=");
    EXPECT_EQ(DecryptText(L"gfDvawPFvMw=", L"0123456789abcdef"), L"nhifsni");
    EXPECT_NE(DecryptText(L"gfDvawPFvMw=", L"0123456789abcdeF"), L"nhifsni");
    const std::wstring key = L"3D41B7E0-9A2C-4F65-8E13-C0A7D25B6F48";
    for (const wchar_t* text : {L"a", L"统计服务器 stat.example", L"long text beyond the 72 key bytes"}) {
        std::wstring cipher = EncryptText(text, key);
        ASSERT_FALSE(cipher.empty()) << text;
        EXPECT_EQ(DecryptText(cipher, key), text);
    }
    std::string utf8;
    ASSERT_TRUE(BlowfishEncrypt(u8"统计服务器 stat.example", "3D41B7E0-9A2C-4F65-8E13-C0A7D25B6F48", &utf8));
    EXPECT_EQ(EncryptText(L"统计服务器 stat.example", key), std::wstring(utf8.begin(), utf8.end()));
}

TEST(CipherTextTest, FailuresGiveEmptyTexts) {
    EXPECT_EQ(EncryptText(L"", L"key"), L"");
    EXPECT_EQ(DecryptText(L"gfDvawPF*Mw=", L"key"), L"");
    EXPECT_EQ(DesEncryptText(L"", L"tavnoreq"), L"");
    EXPECT_EQ(DesEncryptText(L"text", L"short"), L"");
    EXPECT_EQ(DesEncryptText(std::wstring(744, L'x'), L"tavnoreq"), L"");
}

TEST(CipherTextTest, DesTextIsTheCipherOfTheUtf8Bytes) {
    std::string base64;
    ASSERT_TRUE(DesEncryptBytes(u8"离开原因: 广告太多;", u8"密钥tavnoreq", &base64));
    EXPECT_EQ(DesEncryptText(L"离开原因: 广告太多;", L"密钥tavnoreq"), std::wstring(base64.begin(), base64.end()));
}

}  // namespace
