// The activity answer: any bytes give a yes or no; an answer enciphered from a text gives yes exactly
// when the identifier's first occurrence in the text is after its first character.
#include <string>

#include "net/service_answers.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string mid2 = in.Text();
    const std::string answer = in.Rest();
    bool names = ActivityAnswerNames(answer, mid2);
    if (mid2.empty()) FUZZ_CHECK(!names);

    std::string plain = answer.c_str();
    if (mid2.empty() || mid2.find('\0') != std::string::npos || plain.empty()) return 0;
    const std::string text = plain + mid2;
    const size_t first = text.find(mid2);
    FUZZ_CHECK(ActivityAnswerNames(EncipherActivityText(text), mid2) == (first > 0));
    return 0;
}
