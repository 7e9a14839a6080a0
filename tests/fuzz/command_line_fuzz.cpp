// Command-line arguments as the splitter hands them over: key and value rules.
#include <wctype.h>

#include <string>

#include "app/command_line_rules.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::wstring arg = in.RestAsUtf16();

    const CommandSwitch entry = SplitCommandArgument(arg);
    FUZZ_CHECK(entry.key.size() + entry.value.size() <= arg.size());
    FUZZ_CHECK(entry.key.find(L'=') == std::wstring::npos);
    FUZZ_CHECK(entry.key.empty() || (!iswspace(entry.key.front()) && !iswspace(entry.key.back())));
    FUZZ_CHECK(CommandKey(entry.key) == entry.key);
    if (arg.find(L'=') == std::wstring::npos) FUZZ_CHECK(entry.value.empty());
    return 0;
}
