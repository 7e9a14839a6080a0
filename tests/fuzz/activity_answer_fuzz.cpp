// The activity answer: any bytes give a yes or no; an answer enciphered from a text that names the
// identifier after its first character always gives yes.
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
    FUZZ_CHECK(ActivityAnswerNames(EncipherActivityText(plain + mid2), mid2));
    return 0;
}
