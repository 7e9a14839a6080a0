// The activity report's JSON text: any values print to compact JSON that reads back to the same values
// (as C strings) under the fixed keys in their order.
#include <string>

#include "cJSON.h"
#include "net/service_answers.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    std::string values[7];
    for (int i = 0; i < 6; ++i) values[i] = in.Text().c_str();
    values[6] = "wp";
    // Order of the arguments: type, pid, appver, mid, mid2, modver; of the keys: type, pid, mid, mid2,
    // appver, modver, appname.
    std::string text = ActivityJsonText(values[0].c_str(), values[1], values[4], values[2], values[3], values[5]);
    FUZZ_CHECK(!text.empty());
    static const char* const kKeys[] = {"type", "pid", "mid", "mid2", "appver", "modver", "appname"};
    cJSON* json = cJSON_Parse(text.c_str());
    FUZZ_CHECK(json != nullptr);
    int index = 0;
    for (const cJSON* item = json->child; item; item = item->next, ++index) {
        FUZZ_CHECK(index < 7 && cJSON_IsString(item));
        FUZZ_CHECK(std::string(item->string) == kKeys[index]);
        FUZZ_CHECK(values[index] == item->valuestring);
    }
    FUZZ_CHECK(index == 7);
    cJSON_Delete(json);
    return 0;
}
