// The leaving-reason answer text: whatever the user types (any UTF-16 units), the text is JSON whose
// "contact" is that input (up to a zero, which JSON readers in C stop at).
#include <string>

#include "cJSON.h"
#include "net/report_text.h"
#include "tests/fuzz/fuzz_input.h"

namespace {
// Each UTF-16 unit as UTF-8 bytes on its own (lone surrogates too): the JSON reader copies them.
std::string UnitsAsUtf8(const std::wstring& text) {
    std::string out;
    for (wchar_t unit : text) {
        unsigned c = static_cast<unsigned>(unit) & 0xffff;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::wstring check = in.Utf16Text();
    const std::wstring contact = in.RestAsUtf16();
    std::string text = UnitsAsUtf8(FeedbackAnswerText(L"MID", L"6.3.12.1010", L"1.0.0.1", check, contact));
    cJSON* json = cJSON_Parse(text.c_str());
    FUZZ_CHECK(json != nullptr);
    const cJSON* parsedCheck = cJSON_GetObjectItemCaseSensitive(json, "check");
    const cJSON* parsedContact = cJSON_GetObjectItemCaseSensitive(json, "contact");
    FUZZ_CHECK(cJSON_IsString(parsedCheck) && cJSON_IsString(parsedContact));
    // A check text holding a later placeholder is expanded by design; otherwise it comes back as it is.
    if (check.find(L'{') == std::wstring::npos)
        FUZZ_CHECK(UnitsAsUtf8(check).c_str() == std::string(parsedCheck->valuestring));
    FUZZ_CHECK(UnitsAsUtf8(contact).c_str() == std::string(parsedContact->valuestring));
    cJSON_Delete(json);
    return 0;
}
