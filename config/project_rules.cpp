#include "config/project_rules.h"

#include <climits>
#include <cwctype>
#include <utility>

namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

int ParseDecimal(const wchar_t* p) {
    while (std::iswspace(*p)) ++p;
    bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+') ++p;
    long long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + (*p - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

bool EqualsAsciiNoCase(const std::wstring& text, const wchar_t* upper) {
    size_t i = 0;
    for (; i < text.size() && upper[i]; ++i)
        if (AsciiUpper(text[i]) != upper[i]) return false;
    return i == text.size() && !upper[i];
}

}  // namespace

int ParseXmlInt(const std::wstring& text) {
    size_t start = text.find_first_not_of(L" \t");
    if (start == std::wstring::npos) return 0;
    std::wstring rest = text.substr(start);
    if (rest.size() >= 3 && rest.size() <= 10 && rest[0] == L'0' && (rest[1] == L'x' || rest[1] == L'X')) {
        unsigned value = 0;
        for (size_t i = 2; i < rest.size() && HexDigit(rest[i]) >= 0; ++i) value = value * 16 + HexDigit(rest[i]);
        return static_cast<int>(value);
    }
    return ParseDecimal(rest.c_str());
}

ProjectRootKey ParseRootKeyName(const std::wstring& name) {
    static const std::pair<const wchar_t*, ProjectRootKey> kRoots[] = {
        {L"HKEY_LOCAL_MACHINE", ProjectRootKey::LocalMachine},
        {L"HKEY_CURRENT_USER", ProjectRootKey::CurrentUser},
        {L"HKEY_USERS", ProjectRootKey::Users},
        {L"HKEY_CLASSES_ROOT", ProjectRootKey::ClassesRoot},
        {L"HKEY_CURRENT_CONFIG", ProjectRootKey::CurrentConfig}};
    for (const auto& [rootName, root] : kRoots)
        if (EqualsAsciiNoCase(name, rootName)) return root;
    return ProjectRootKey::LocalMachine;
}

CloseMessage ParseCloseMessageName(const std::wstring& name) {
    if (name == L"WM_QUIT") return CloseMessage::Quit;
    if (name == L"WM_COMMAND") return CloseMessage::Command;
    return CloseMessage::Close;
}
