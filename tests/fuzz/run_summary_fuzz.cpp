// A "/REPORT=" file of unknown content: recognised as an earlier summary or not, never more.
#include <string>

#include "engine/removal/run_summary_text.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string text = in.Rest();
    const bool summary = IsRunSummaryText(text);
    // A summary is one JSON object: it starts with "{" once white space is skipped.
    if (summary)
        FUZZ_CHECK(text.find_first_not_of(" \t\r\n") != std::string::npos &&
                   text[text.find_first_not_of(" \t\r\n")] == '{');
    return 0;
}
