// The options answer: any body either leaves the defaults or gives one number per comma-separated piece,
// each read as the C library reads a decimal (clamped to int).
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "net/service_answers.h"
#include "tests/fuzz/fuzz_input.h"

namespace {
int ReferenceDecimal(const std::string& piece) {
    long long value = strtoll(piece.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string body = in.Rest();
    std::string text = "untouched";
    if (!ReadOptionsData(body.c_str(), &text)) return 0;
    FUZZ_CHECK(!text.empty() && text.find('\0') == std::string::npos);
    // A single-byte code page's view of the bytes.
    std::wstring wide;
    for (unsigned char c : text) wide += static_cast<wchar_t>(c);
    std::vector<int> options = SplitOptionNumbers(wide);
    size_t at = 0, index = 0;
    for (;; ++index) {
        size_t comma = text.find(',', at);
        FUZZ_CHECK(index < options.size());
        FUZZ_CHECK(options[index] ==
                   ReferenceDecimal(text.substr(at, comma == std::string::npos ? comma : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    FUZZ_CHECK(index + 1 == options.size());
    return 0;
}
