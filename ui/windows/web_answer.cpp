#include "ui/windows/web_answer.h"

#include "base/text.h"
#include "cJSON.h"

namespace {

std::string StringField(const cJSON* object, const char* name) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) && item->valuestring ? item->valuestring : std::string();
}

}  // namespace

WebAnswer ParseWebAnswer(const char* body) {
    WebAnswer answer;
    cJSON* root = body ? cJSON_Parse(body) : nullptr;
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return answer;
    }
    answer.parsed = true;
    const cJSON* code = cJSON_GetObjectItemCaseSensitive(root, "errno");
    answer.ok = cJSON_IsNumber(code) && code->valuedouble == 0;
    answer.message = Utf8ToWideText(StringField(root, "msg"));
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(root, "data");
    if (cJSON_IsObject(data)) {
        answer.hasData = true;
        answer.openid = StringField(data, "openid_encrypt_self");
        answer.openkey = StringField(data, "openkey");
    }
    cJSON_Delete(root);
    return answer;
}
