#include "net/activity_report.h"

#include "base/text.h"
#include "net/http_post.h"
#include "net/report_values.h"
#include "net/service_answers.h"
#include "net/service_hosts.h"

DWORD DefaultActivityResult(const std::wstring& channel) {
    for (const wchar_t* own : {L"korvel_home", L"Orbsafe", L"qalm", L"brendale", L"Orbse"})
        if (lstrcmpiW(channel.c_str(), own) == 0) return 1;
    return channel.size() >= 6 && _wcsnicmp(channel.c_str(), L"system", 6) == 0 ? 1 : 0;
}

std::string ActivityJson(const char* type, const std::wstring& channel, const std::wstring& mainProgramVersion,
                         const std::wstring& mid, const std::wstring& mid2, const std::wstring& modver) {
    return ActivityJsonText(type, WideToUtf8(channel), WideToUtf8(mainProgramVersion), WideToUtf8(mid),
                            WideToUtf8(mid2), WideToUtf8(modver));
}

DWORD ActivityAnswerResult(const std::string& answer, const std::wstring& mid2) {
    return ActivityAnswerNames(answer, WideToUtf8(mid2)) ? 1 : 0;
}

DWORD ReportActivity(const char* type, const std::wstring& channel, const std::wstring& mainProgramVersion) {
    DWORD result = DefaultActivityResult(channel);
    std::wstring mid2 = MachineId2Text();
    std::string json = ActivityJson(type, channel, mainProgramVersion, MachineIdText(), mid2, OwnFileVersion());
    std::string field = EncipherActivityText(json);

    std::string answer;
    std::wstring url = std::wstring(L"http://") + ServiceHosts::Activity() + L"/pc/ud/dogsun";
    if (PostAndWait(url, L"data", Utf8ToWideText(field), &answer, kActivityTimeoutMs))
        result = ActivityAnswerResult(answer, mid2);
    return result;
}
