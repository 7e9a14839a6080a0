// Run-once batch lines: any path bytes either give one line that names exactly that path or nothing.
#include <string>

#include "engine/removal/runonce_line.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    static const char* const kFormats[] = {RunOnceLine::kDeleteFile, RunOnceLine::kRemoveTree,
                                           RunOnceLine::kRemoveEmptyDir};
    const char* format = kFormats[in.Byte() % 3];
    const size_t maxLine = 519;
    const std::string path = in.Rest();

    std::string line = "untouched";
    if (!FormatRunOnceLine(format, path, maxLine, &line)) {
        FUZZ_CHECK(line == "untouched");
        return 0;
    }
    FUZZ_CHECK(line.size() <= maxLine && line.size() >= 4);
    FUZZ_CHECK(line.compare(line.size() - 4, 4, "\" \r\n") == 0);
    // One command: no control character before the final CR LF, and the path is the one quoted text.
    size_t open = line.find('"');
    FUZZ_CHECK(open != std::string::npos && line.find('"', open + 1) == line.size() - 4);
    for (size_t i = 0; i + 2 < line.size(); ++i) FUZZ_CHECK(static_cast<unsigned char>(line[i]) >= 0x20);
    // cmd turns each "%%" back into "%": what it reads is the path itself.
    std::string quoted = line.substr(open + 1, line.size() - 4 - open - 1), read;
    for (size_t i = 0; i < quoted.size(); ++i) {
        read += quoted[i];
        if (quoted[i] == '%') {
            FUZZ_CHECK(i + 1 < quoted.size() && quoted[i + 1] == '%');
            ++i;
        }
    }
    FUZZ_CHECK(read == path);
    return 0;
}
