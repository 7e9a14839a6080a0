// Entry names of the embedded 7z archive: whatever is stored, what may be written stays below the
// destination directory.
#include <string>

#include "config/archive_path.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::wstring stored = in.RestAsUtf16();

    std::wstring relative = L"unchanged";
    if (!ResolveEntryPath(stored, &relative)) {
        FUZZ_CHECK(relative == L"unchanged");
        return 0;
    }
    // A relative path of plain components: no drive, stream or root, no empty, "." or ".." component
    // (nor one of dots and blanks only, which Windows shortens to ".."), '\' as the only separator.
    FUZZ_CHECK(!relative.empty() && relative.find(L':') == std::wstring::npos &&
               relative.find(L'/') == std::wstring::npos);
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find(L'\\', start);
        if (end == std::wstring::npos) end = relative.size();
        const std::wstring component = relative.substr(start, end - start);
        FUZZ_CHECK(!component.empty() && component.find_first_not_of(L". ") != std::wstring::npos);
        start = end + 1;
    }
    // The same entry resolves to itself: nothing is left to drop.
    std::wstring again;
    FUZZ_CHECK(ResolveEntryPath(relative, &again) && again == relative);
    return 0;
}
