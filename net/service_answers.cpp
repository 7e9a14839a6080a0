#include "net/service_answers.h"

#include <limits.h>
#include <string.h>

#include "base/cipher.h"
#include "cJSON.h"

namespace {

constexpr char kActivityKey[] = "e7a1d450-6b3f-4c2e-8d91-2f0b6c38a5e7";

// Owns one parsed JSON document.
struct JsonDocument {
    explicit JsonDocument(const char* text) : root(text ? cJSON_Parse(text) : nullptr) {}
    ~JsonDocument() { cJSON_Delete(root); }
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    cJSON* root;
};

// "errno" must be the number 0; missing or not a number counts as a failure.
bool ErrnoIsZero(const cJSON* root) {
    const cJSON* code = cJSON_GetObjectItemCaseSensitive(root, "errno");
    return cJSON_IsNumber(code) && code->valuedouble == 0;
}

std::string StringField(const cJSON* object, const char* name, const char* fallback) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) && item->valuestring ? item->valuestring : fallback;
}

// The C locale's white space; characters beyond ASCII never count (as after the trip through the
// ANSI code page: they never become digits, signs or blanks there).
template <class Char>
bool IsBlank(Char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Saturates instead of overflowing: a service answer may carry any number of digits.
template <class Char>
int ReadDecimalOf(const std::basic_string<Char>& text) {
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > limit) value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

int ReadDecimal(const std::string& text) { return ReadDecimalOf(std::string(text.c_str())); }
int ReadDecimal(const std::wstring& text) { return ReadDecimalOf(std::wstring(text.c_str())); }

bool ReadOptionsData(const char* body, std::string* data) {
    JsonDocument json(body);
    if (!json.root || !ErrnoIsZero(json.root)) return false;
    *data = StringField(json.root, "data", "");
    return !data->empty();
}

std::vector<int> SplitOptionNumbers(const std::wstring& text) {
    std::vector<int> options;
    size_t at = 0;
    for (;;) {
        size_t comma = text.find(L',', at);
        options.push_back(ReadDecimal(text.substr(at, comma == std::wstring::npos ? comma : comma - at)));
        if (comma == std::wstring::npos) break;
        at = comma + 1;
    }
    return options;
}

bool ReadQuestionnaire(const char* body, std::string* url) {
    JsonDocument json(body);
    if (!json.root || !ErrnoIsZero(json.root)) return false;
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(json.root, "data");
    const cJSON* questionnaire =
        cJSON_IsObject(data) ? cJSON_GetObjectItemCaseSensitive(data, "uninstall_questionnaire") : nullptr;
    if (!cJSON_IsObject(questionnaire)) return false;
    if (ReadDecimal(StringField(questionnaire, "status", "0")) == 0) return false;
    *url = StringField(questionnaire, "url", "");
    return true;
}

std::string ActivityJsonText(const char* type, const std::string& channel, const std::string& mainProgramVersion,
                             const std::string& mid, const std::string& mid2, const std::string& modver) {
    cJSON* root = cJSON_CreateObject();
    if (!root) return std::string();
    cJSON_AddStringToObject(root, "type", type ? type : "");
    cJSON_AddStringToObject(root, "pid", channel.c_str());
    cJSON_AddStringToObject(root, "mid", mid.c_str());
    cJSON_AddStringToObject(root, "mid2", mid2.c_str());
    cJSON_AddStringToObject(root, "appver", mainProgramVersion.c_str());
    cJSON_AddStringToObject(root, "modver", modver.c_str());
    cJSON_AddStringToObject(root, "appname", "wp");
    char* printed = cJSON_PrintUnformatted(root);
    std::string text = printed ? printed : "";
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

std::string EncipherActivityText(const std::string& json) {
    std::string field;
    if (!json.empty()) BlowfishEncrypt(json, kActivityKey, &field);
    return field;
}

bool ActivityAnswerNames(const std::string& answer, const std::string& mid2) {
    std::string plain;
    if (mid2.empty() || !BlowfishDecrypt(answer, kActivityKey, &plain)) return false;
    plain.resize(strlen(plain.c_str()));
    size_t found = plain.find(mid2);
    return found != std::string::npos && found > 0;
}
