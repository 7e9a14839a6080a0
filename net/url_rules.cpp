#include "net/url_rules.h"

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHexDigit(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

// Blanks and controls end an address wherever a shell or browser meets them: refused, not encoded.
bool IsBlankOrControl(unsigned long c) { return c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// Characters a path, query or fragment carries as they are (RFC 3986 unreserved, sub-delims, ":@/?").
bool KeptInPath(wchar_t c) {
    if (IsAsciiLetter(c) || IsDigit(c)) return true;
    for (const wchar_t* k = L"-._~!$&'()*+,;=:@/?"; *k; ++k)
        if (c == *k) return true;
    return false;
}

void AppendPercent(std::wstring* out, unsigned byte) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    out->push_back(L'%');
    out->push_back(kHex[(byte >> 4) & 0xF]);
    out->push_back(kHex[byte & 0xF]);
}

void AppendUtf8Percent(std::wstring* out, unsigned long cp) {
    if (cp < 0x80) {
        AppendPercent(out, unsigned(cp));
    } else if (cp < 0x800) {
        AppendPercent(out, unsigned(0xC0 | (cp >> 6)));
        AppendPercent(out, unsigned(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        AppendPercent(out, unsigned(0xE0 | (cp >> 12)));
        AppendPercent(out, unsigned(0x80 | ((cp >> 6) & 0x3F)));
        AppendPercent(out, unsigned(0x80 | (cp & 0x3F)));
    } else {
        AppendPercent(out, unsigned(0xF0 | (cp >> 18)));
        AppendPercent(out, unsigned(0x80 | ((cp >> 12) & 0x3F)));
        AppendPercent(out, unsigned(0x80 | ((cp >> 6) & 0x3F)));
        AppendPercent(out, unsigned(0x80 | (cp & 0x3F)));
    }
}

// The code point at `at` (a surrogate pair where wchar_t is 16 bits), advancing `at`; false for a
// lone surrogate or a value beyond Unicode.
bool NextCodePoint(const std::wstring& text, size_t* at, unsigned long* cp) {
    unsigned long c = static_cast<unsigned long>(text[(*at)++]) & 0xFFFFFFFFul;
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (*at >= text.size()) return false;
        unsigned long low = static_cast<unsigned long>(text[*at]) & 0xFFFFFFFFul;
        if (low < 0xDC00 || low > 0xDFFF) return false;
        ++*at;
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    } else if ((c >= 0xDC00 && c <= 0xDFFF) || c > 0x10FFFF) {
        return false;
    }
    *cp = c;
    return true;
}

// Path, query and fragment: kept characters as they are, a "%" with two hex digits as it is, a
// single "#" (the fragment's start), everything else percent-encoded.
bool AppendRest(const std::wstring& rest, std::wstring* out) {
    bool inFragment = false;
    for (size_t at = 0; at < rest.size();) {
        wchar_t c = rest[at];
        if (c == L'%' && at + 2 < rest.size() && IsHexDigit(rest[at + 1]) && IsHexDigit(rest[at + 2])) {
            out->append(rest, at, 3);
            at += 3;
            continue;
        }
        if (c == L'#' && !inFragment) {
            inFragment = true;
            out->push_back(c);
            ++at;
            continue;
        }
        if (KeptInPath(c)) {
            out->push_back(c);
            ++at;
            continue;
        }
        unsigned long cp = 0;
        if (!NextCodePoint(rest, &at, &cp) || IsBlankOrControl(cp)) return false;
        AppendUtf8Percent(out, cp);
    }
    return true;
}

// A host name of labels of letters, digits and "-" (an IPv4 address is one of these), or an IPv6
// literal in brackets; lower-cased into `out`.
bool AppendHost(const std::wstring& host, std::wstring* out) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == L'[') {
        if (host.size() < 4 || host.back() != L']') return false;
        for (size_t i = 1; i + 1 < host.size(); ++i)
            if (!IsHexDigit(host[i]) && host[i] != L':' && host[i] != L'.') return false;
        for (wchar_t c : host) out->push_back(Lower(c));
        return true;
    }
    size_t label = 0;
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == L'.') {
            if (label == 0 || label > 63 || host[i - 1] == L'-' || host[i - label] == L'-') return false;
            label = 0;
            continue;
        }
        if (!IsAsciiLetter(host[i]) && !IsDigit(host[i]) && host[i] != L'-') return false;
        ++label;
    }
    for (wchar_t c : host) out->push_back(Lower(c));
    return true;
}

// ":" and 1 to 5 digits up to 65535; written without leading zeros.
bool AppendPort(const std::wstring& port, std::wstring* out) {
    if (port.empty() || port.size() > 5) return false;
    unsigned long value = 0;
    for (wchar_t c : port) {
        if (!IsDigit(c)) return false;
        value = value * 10 + unsigned(c - L'0');
    }
    if (value == 0 || value > 65535) return false;
    out->push_back(L':');
    out->append(std::to_wstring(value));
    return true;
}

}  // namespace

bool CanonicalWebUrl(const std::wstring& address, std::wstring* canonical) {
    if (!canonical) return false;
    canonical->clear();
    if (address.empty() || address.size() > kMaxWebUrlChars) return false;
    // A backslash is a separator to some openers and not to others: no address carries one.
    if (address.find(L'\\') != std::wstring::npos) return false;

    const size_t colon = address.find(L':');
    if (colon == std::wstring::npos) return false;
    std::wstring scheme;
    for (size_t i = 0; i < colon; ++i) scheme.push_back(Lower(address[i]));
    if (scheme != L"http" && scheme != L"https") return false;
    if (address.compare(colon + 1, 2, L"//") != 0) return false;

    const size_t authorityStart = colon + 3;
    size_t authorityEnd = address.find_first_of(L"/?#", authorityStart);
    if (authorityEnd == std::wstring::npos) authorityEnd = address.size();
    const std::wstring authority = address.substr(authorityStart, authorityEnd - authorityStart);
    // No user information: "http://trusted@evil/" names the host after the "@".
    if (authority.find(L'@') != std::wstring::npos) return false;

    std::wstring host = authority, port;
    const size_t bracketEnd = authority.find(L']');
    const size_t portColon =
        authority.find(L':', bracketEnd == std::wstring::npos || authority.front() != L'[' ? 0 : bracketEnd);
    if (portColon != std::wstring::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    }

    std::wstring out = scheme + L"://";
    if (!AppendHost(host, &out)) return false;
    if (portColon != std::wstring::npos && !AppendPort(port, &out)) return false;
    std::wstring rest = address.substr(authorityEnd);
    if (rest.empty() || rest.front() != L'/') out.push_back(L'/');
    if (!AppendRest(rest, &out) || out.size() > kMaxWebUrlChars) return false;
    *canonical = out;
    return true;
}
