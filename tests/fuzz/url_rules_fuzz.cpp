// The rule for opened addresses: whatever passes is a plain-ASCII http(s) URL with a host and no user
// information, a fixed point of the rule, and starts as the input did; nothing with a backslash passes.
#include <string>

#include "net/url_rules.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::wstring address = in.RestAsUtf16();
    std::wstring canonical;
    if (!CanonicalWebUrl(address, &canonical)) {
        FUZZ_CHECK(canonical.empty());
        return 0;
    }
    FUZZ_CHECK(address.find(L'\\') == std::wstring::npos);
    const std::wstring lower = LowerAscii(address);
    FUZZ_CHECK(lower.compare(0, 7, L"http://") == 0 || lower.compare(0, 8, L"https://") == 0);
    FUZZ_CHECK(canonical.size() <= kMaxWebUrlChars);
    for (wchar_t c : canonical) FUZZ_CHECK(c > 0x20 && c < 0x7F && c != L'\\');
    const size_t hostStart = canonical.find(L"://") + 3;
    const size_t hostEnd = canonical.find(L'/', hostStart);
    FUZZ_CHECK(hostEnd != std::wstring::npos && hostEnd > hostStart);
    const std::wstring authority = canonical.substr(hostStart, hostEnd - hostStart);
    FUZZ_CHECK(authority.find_first_of(L"@%?#") == std::wstring::npos && authority[0] != L':');
    std::wstring again;
    FUZZ_CHECK(CanonicalWebUrl(canonical, &again) && again == canonical);
    return 0;
}
