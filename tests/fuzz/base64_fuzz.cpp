// Base64: the strict decoder over any text, and both encoders over any bytes.
#include <string>

#include "base/digest.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::string WithoutLineBreaks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::string decoded;
    if (Base64Decode(input, &decoded)) {
        size_t padding =
            input.size() >= 2 && input[input.size() - 2] == '=' ? 2 : !input.empty() && input.back() == '=';
        FUZZ_CHECK(input.size() % 4 == 0);
        FUZZ_CHECK(decoded.size() == input.size() / 4 * 3 - padding);
        std::string again;
        FUZZ_CHECK(Base64Decode(Base64Encode(decoded), &again) && again == decoded);
    } else {
        FUZZ_CHECK(decoded.empty());
    }

    const std::string single = Base64Encode(input);
    FUZZ_CHECK(single.size() == (input.size() + 2) / 3 * 4);
    FUZZ_CHECK(Base64Decode(single, &decoded) && decoded == input);

    // The line form: the same characters, and its length stays within what it reserves.
    std::string lines;
    if (Base64EncodeLines(input, 4096, &lines)) {
        FUZZ_CHECK(WithoutLineBreaks(lines) == single);
        FUZZ_CHECK(lines.size() <= Base64LinesEstimate(input.size()));
    } else {
        FUZZ_CHECK(Base64LinesEstimate(input.size()) > 4096);
    }
    return 0;
}
