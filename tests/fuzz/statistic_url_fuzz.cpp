// The statistics URL and its OEM host rewrite: values without placeholders go in as they are, in the
// template's order; the rewrite leaves URLs without a host alone and keeps what follows the host's last occurrence.
#include <string>

#include "net/report_text.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    std::wstring host = in.Utf16Text(), type = in.Utf16Text(), action = in.Utf16Text(), extra = in.Utf16Text();
    StatisticFields fields;
    fields.appver = in.Utf16Text();
    fields.mid = in.Utf16Text();
    fields.pid = in.Utf16Text();
    fields.modver = in.Utf16Text();
    fields.mid2 = in.Utf16Text();
    const std::wstring newHost = in.RestAsUtf16();

    std::wstring url = StatisticUrl(host, type, action, extra.c_str(), fields);
    std::wstring values = host + type + action + fields.appver + fields.mid + fields.pid + fields.mid2;
    if (values.find(L'{') == std::wstring::npos)
        FUZZ_CHECK(url == L"http://" + host + L"/korvel?pid=" + fields.pid + L"&type=" + type + L"&action=" + action +
                              L"&appver=" + fields.appver + L"&mid=" + fields.mid + L"&mid2=" + fields.mid2 +
                              extra.c_str());

    // The URL's own host as the rewrite finds it: up to the first "/", cut before a ":" not in front.
    std::wstring own = host.substr(0, host.find(L'/'));
    if (own.find(L':') != std::wstring::npos && own.find(L':') != 0) own.resize(own.find(L':'));
    // (A host holding a placeholder is expanded with the rest of the template.)
    if (host.find(L'{') == std::wstring::npos) {
        FUZZ_CHECK(ReplaceUrlHost(url, own) == url);
        std::wstring rewritten = ReplaceUrlHost(url, newHost);
        if (own.empty()) FUZZ_CHECK(rewritten == url);
        // The query after the host keeps its place: the text behind the last occurrence stays.
        size_t last = url.rfind(own);
        if (!own.empty())
            FUZZ_CHECK(rewritten.size() >= url.size() - last - own.size() &&
                       rewritten.compare(rewritten.size() - (url.size() - last - own.size()), std::wstring::npos, url,
                                         last + own.size(), std::wstring::npos) == 0);
    }
    // Any text as a URL: without "://" it stays as it is.
    std::wstring any = type + action;
    if (any.find(L"://") == std::wstring::npos) FUZZ_CHECK(ReplaceUrlHost(any, newHost) == any);
    return 0;
}
