#include "engine/removal/run_summary_text.h"

#include <cJSON.h>

namespace {

constexpr const char* kLists[] = {"removed", "scheduled", "left_alone", "failed"};

bool HasSummaryKeys(const cJSON* root) {
    if (!cJSON_IsObject(root) || !cJSON_IsString(cJSON_GetObjectItemCaseSensitive(root, "road")) ||
        !cJSON_IsBool(cJSON_GetObjectItemCaseSensitive(root, "completed")))
        return false;
    const cJSON* counts = cJSON_GetObjectItemCaseSensitive(root, "counts");
    if (!cJSON_IsObject(counts)) return false;
    for (const char* list : kLists) {
        if (!cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(counts, list)) ||
            !cJSON_IsArray(cJSON_GetObjectItemCaseSensitive(root, list)))
            return false;
    }
    return true;
}

}  // namespace

bool IsRunSummaryText(const std::string& utf8) {
    // The whole text must be the one object: a summary followed by anything else is not one. The writer
    // escapes every control character, so a raw zero byte (which would cut a parsed string short) never
    // comes from it.
    if (utf8.find('\0') != std::string::npos) return false;
    // Nor does it write a byte-order mark or any other lead-in, which the parser would skip.
    const size_t first = utf8.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || utf8[first] != '{') return false;
    const char* end = nullptr;
    cJSON* root = cJSON_ParseWithLengthOpts(utf8.data(), utf8.size(), &end, false);
    if (!root) return false;
    while (end && end < utf8.data() + utf8.size() && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
        ++end;
    bool summary = end == utf8.data() + utf8.size() && HasSummaryKeys(root);
    cJSON_Delete(root);
    return summary;
}
