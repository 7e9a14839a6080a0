#include "base/cipher.h"

#include <windows.h>

// The wide forms of the text ciphers: UTF-16 in and out, UTF-8 bytes for the ciphers themselves.

namespace {

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring out(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &out[0], size);
    return out;
}

}  // namespace

std::wstring EncryptText(const std::wstring& text, const std::wstring& key) {
    std::string base64;
    if (!BlowfishEncrypt(ToUtf8(text), ToUtf8(key), &base64)) return std::wstring();
    return FromUtf8(base64);
}

std::wstring DecryptText(const std::wstring& base64, const std::wstring& key) {
    std::string bytes;
    if (!BlowfishDecrypt(ToUtf8(base64), ToUtf8(key), &bytes)) return std::wstring();
    return FromUtf8(bytes.substr(0, bytes.find('\0')));
}

std::wstring DesEncryptText(const std::wstring& text, const std::wstring& key) {
    std::string base64;
    if (!DesEncryptBytes(ToUtf8(text), ToUtf8(key), &base64)) return std::wstring();
    return FromUtf8(base64);
}
