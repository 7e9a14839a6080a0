#include "base/text.h"

#include <windows.h>

#include <vector>

namespace {

std::string FromWide(UINT codePage, const std::wstring& text) {
    if (text.empty()) return std::string();
    int size =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(size, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

std::wstring ToWide(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring out(size, L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
    return out;
}

}  // namespace

std::string WideToUtf8(const std::wstring& text) { return FromWide(CP_UTF8, text); }
std::wstring Utf8ToWideText(const std::string& text) { return ToWide(CP_UTF8, text); }
std::string WideToAnsi(const std::wstring& text) { return FromWide(CP_THREAD_ACP, text); }
std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_THREAD_ACP, text); }

bool WideToAnsiExact(const std::wstring& text, std::string* ansi) {
    if (text.empty()) return false;
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (n == 0)  // code pages such as UTF-8 refuse the lossy flag and lose nothing
        n = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0 || lossy) return false;
    std::vector<char> buffer(n);
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, buffer.data(), n, nullptr, nullptr);
    ansi->assign(buffer.data());
    return true;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring PathUpperCase(std::wstring path) {
    if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}
