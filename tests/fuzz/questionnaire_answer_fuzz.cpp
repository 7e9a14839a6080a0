// The questionnaire answer: any body either enables the questionnaire with an address or changes nothing.
#include <string>

#include "net/service_answers.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string body = in.Rest();
    std::string url = "untouched";
    if (!ReadQuestionnaire(body.c_str(), &url)) {
        FUZZ_CHECK(url == "untouched");
        return 0;
    }
    FUZZ_CHECK(url.find('\0') == std::string::npos);
    // The same answer read again gives the same address.
    std::string again;
    FUZZ_CHECK(ReadQuestionnaire(body.c_str(), &again) && again == url);
    return 0;
}
