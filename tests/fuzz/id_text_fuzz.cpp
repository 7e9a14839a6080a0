// Machine-identifier texts: stored values read back from the registry and device answers.
#include <string>
#include <vector>

#include "identity/id_text.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t first = in.Byte(), last = in.Byte();
    const std::string value = in.Rest();

    std::string mid = "untouched";
    if (ParseStoredMid(value, &mid)) {
        FUZZ_CHECK(mid.size() == 32 && value.compare(0, 32, mid) == 0);
        FUZZ_CHECK(ParseStoredMid(MakeStoredMid(mid), &mid));
    } else {
        FUZZ_CHECK(mid == "untouched");
    }
    if (value.size() == 32) FUZZ_CHECK(ParseStoredMid(MakeStoredMid(value), &mid) && mid == value);

    const bool valid = IsValidStoredMid2(value);
    FUZZ_CHECK(!valid || value.size() == 44);
    FUZZ_CHECK(!IsRandomMid2(value) || valid);

    const std::string serial = DecodeStorageSerial(value);
    FUZZ_CHECK(serial.size() <= value.size());
    for (char c : serial) FUZZ_CHECK(c >= 0x20 && c < 0x7f);

    // IDENTIFY words from the same bytes, over any range inside them.
    std::vector<uint16_t> words;
    for (size_t i = 0; i + 1 < value.size(); i += 2)
        words.push_back(uint16_t(uint8_t(value[i]) << 8 | uint8_t(value[i + 1])));
    if (!words.empty()) {
        size_t from = first % words.size(), to = last % words.size();
        if (from > to) std::swap(from, to);
        std::string text = IdentifyWordsToText(words.data(), from, to);
        FUZZ_CHECK(text.size() <= 2 * (to - from + 1) && text.find('\0') == std::string::npos);
        FUZZ_CHECK(text.empty() || text.back() != ' ');
    }

    const std::string trimmed = TrimBlanks(value);
    FUZZ_CHECK(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
    std::string upper = value;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    FUZZ_CHECK(EqualsNoCase(value, upper) && StartsWithNoCase(value, upper.substr(0, value.size() / 2)));
    return 0;
}
