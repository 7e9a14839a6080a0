// Attribute texts of the setup project: integers, registry root names and message names.
#include <climits>
#include <string>

#include "config/project_rules.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// A plain decimal number (blanks before, digits only) read a second way: clamped at the int range.
bool IsPlainDecimal(const std::wstring& text, long long* value) {
    size_t at = text.find_first_not_of(L" \t");
    if (at == std::wstring::npos) return false;
    bool negative = text[at] == L'-';
    if (negative) ++at;
    if (at == text.size()) return false;
    long long v = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < L'0' || text[at] > L'9') return false;
        if (v <= LLONG_MAX / 100) v = v * 10 + (text[at] - L'0');
    }
    v = negative ? -v : v;
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::wstring text = in.RestAsUtf16();

    const int value = ParseXmlInt(text);
    long long expected = 0;
    if (IsPlainDecimal(text, &expected)) FUZZ_CHECK(value == expected);

    const ProjectRootKey root = ParseRootKeyName(text);
    FUZZ_CHECK(root == ProjectRootKey::LocalMachine || (text.size() >= 10 && text.size() <= 19));
    const CloseMessage message = ParseCloseMessageName(text);
    FUZZ_CHECK(message == CloseMessage::Close || text == L"WM_QUIT" || text == L"WM_COMMAND");
    return 0;
}
