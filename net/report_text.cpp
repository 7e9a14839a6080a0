#include "net/report_text.h"

namespace {

constexpr wchar_t kUrlPath[] = L"/korvel?pid={pid}&type={type}&action={action}&appver={ver}&mid={mid}&mid2={mid2}";
constexpr wchar_t kAnswerTemplate[] =
    L"{\"mid\":\"{MID}\",\t\"appver\":\"{APPVER}\", \t\"modver\":\"{MODVER}\", \t\"check\":\"{CHECK}\", "
    L"\t\"contact\":\"{CONTACT}\" \t}";

}  // namespace

void ReplaceAll(std::wstring* text, const std::wstring& key, const std::wstring& value) {
    if (key.empty() || text->find(key) == std::wstring::npos) return;
    std::wstring out;
    size_t at = 0;
    for (size_t found; (found = text->find(key, at)) != std::wstring::npos; at = found + key.size())
        out += text->substr(at, found - at) + value;
    *text = out + text->substr(at);
}

std::wstring StatisticUrl(const std::wstring& host, const std::wstring& type, const std::wstring& action,
                          const wchar_t* extra, const StatisticFields& fields) {
    std::wstring url = L"http://" + host + kUrlPath;
    ReplaceAll(&url, L"{type}", type);
    ReplaceAll(&url, L"{action}", action);
    ReplaceAll(&url, L"{ver}", fields.appver);
    ReplaceAll(&url, L"{modver}", fields.modver);
    ReplaceAll(&url, L"{mid}", fields.mid);
    ReplaceAll(&url, L"{mid2}", fields.mid2);
    ReplaceAll(&url, L"{pid}", fields.pid);
    if (extra) url += extra;
    return url;
}

std::wstring ReplaceUrlHost(const std::wstring& url, const std::wstring& newHost) {
    size_t scheme = url.find(L"://");
    if (scheme == std::wstring::npos) return url;
    size_t start = scheme + 3;
    size_t end = url.find(L'/', start);
    std::wstring host = url.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    size_t colon = host.find(L':');
    if (colon != std::wstring::npos && colon != 0) host.resize(colon);
    if (host.empty()) return url;
    std::wstring out;
    size_t at = 0;
    for (size_t found; (found = url.find(host, at)) != std::wstring::npos; at = found + host.size())
        out += url.substr(at, found - at) + newHost;
    return out + url.substr(at);
}

// The contact is typed by the user: a quote or backslash in it must not break the JSON text.
std::wstring JsonEscape(const std::wstring& value) {
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring out;
    for (wchar_t c : value) {
        if (c == L'"' || c == L'\\') {
            out += L'\\';
            out += c;
        } else if (static_cast<unsigned long>(c) < 0x20) {  // wchar_t is signed on some platforms
            out += L"\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring FeedbackAnswerText(const std::wstring& mid, const std::wstring& appver, const std::wstring& modver,
                                const std::wstring& check, const std::wstring& contact) {
    std::wstring text = kAnswerTemplate;
    ReplaceAll(&text, L"{MID}", JsonEscape(mid));
    ReplaceAll(&text, L"{APPVER}", JsonEscape(appver));
    ReplaceAll(&text, L"{MODVER}", JsonEscape(modver));
    ReplaceAll(&text, L"{CHECK}", JsonEscape(check));
    ReplaceAll(&text, L"{CONTACT}", JsonEscape(contact));
    return text;
}
