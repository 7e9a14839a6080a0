#include "net/activity_report.h"

#include "base/cipher.h"
#include "base/text.h"
#include "cJSON.h"
#include "net/http_post.h"
#include "net/report_values.h"
#include "net/service_hosts.h"

namespace {
constexpr char kActivityKey[] = "e7a1d450-6b3f-4c2e-8d91-2f0b6c38a5e7";
}  // namespace

DWORD DefaultActivityResult(const std::wstring& channel) {
    for (const wchar_t* own : {L"korvel_home", L"Orbsafe", L"qalm", L"brendale", L"Orbse"})
        if (lstrcmpiW(channel.c_str(), own) == 0) return 1;
    return channel.size() >= 6 && _wcsnicmp(channel.c_str(), L"system", 6) == 0 ? 1 : 0;
}

std::string ActivityJson(const char* type, const std::wstring& channel, const std::wstring& mainProgramVersion,
                         const std::wstring& mid, const std::wstring& mid2, const std::wstring& modver) {
    cJSON* root = cJSON_CreateObject();
    if (!root) return std::string();
    cJSON_AddStringToObject(root, "type", type ? type : "");
    cJSON_AddStringToObject(root, "pid", WideToUtf8(channel).c_str());
    cJSON_AddStringToObject(root, "mid", WideToUtf8(mid).c_str());
    cJSON_AddStringToObject(root, "mid2", WideToUtf8(mid2).c_str());
    cJSON_AddStringToObject(root, "appver", WideToUtf8(mainProgramVersion).c_str());
    cJSON_AddStringToObject(root, "modver", WideToUtf8(modver).c_str());
    cJSON_AddStringToObject(root, "appname", "wp");
    char* printed = cJSON_PrintUnformatted(root);
    std::string text = printed ? printed : "";
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

DWORD ActivityAnswerResult(const std::string& answer, const std::wstring& mid2) {
    std::string plain;
    if (mid2.empty() || !BlowfishDecrypt(answer, kActivityKey, &plain)) return 0;
    plain.resize(strlen(plain.c_str()));
    size_t found = plain.find(WideToUtf8(mid2));
    return found != std::string::npos && found > 0 ? 1 : 0;
}

DWORD ReportActivity(const char* type, const std::wstring& channel, const std::wstring& mainProgramVersion) {
    DWORD result = DefaultActivityResult(channel);
    std::wstring mid2 = MachineId2Text();
    std::string json = ActivityJson(type, channel, mainProgramVersion, MachineIdText(), mid2, OwnFileVersion());
    std::string field;
    if (!json.empty()) BlowfishEncrypt(json, kActivityKey, &field);

    std::string answer;
    std::wstring url = std::wstring(L"http://") + ServiceHosts::Activity() + L"/pc/ud/dogsun";
    if (PostAndWait(url, L"data", Utf8ToWideText(field), &answer, kActivityTimeoutMs))
        result = ActivityAnswerResult(answer, mid2);
    return result;
}
