#include "net/uninstall_config.h"

#include <stdlib.h>
#include <wctype.h>

#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/singleton.h"
#include "base/text.h"
#include "cJSON.h"
#include "net/report_values.h"
#include "net/service_hosts.h"

namespace {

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

bool IsFinal(const HttpTaskInfo* info) {
    return info && (info->state == kHttpFinished || info->state == kHttpFailed);
}

// The installation directory as the product registered it.
std::wstring InstallDirectory() {
    std::wstring dir;
    Registry::ReadString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, &dir,
                         Product::kInstallDirChars - 1);
    return dir;
}

// Starts a plain GET of the web service's `path` with the common query; null when nothing was sent.
IHttpTask* StartConfigRequest(const wchar_t* path, CHttpTaskHolder* holder, IHttpTaskCallback* sink,
                              ScopedHandle* eventToCreate) {
    IHttpTask* task = CreateHttpTask(SharedNetLib());
    if (!task) return nullptr;
    holder->Hold(task);
    task->SetCallback(sink);
    std::wstring url = std::wstring(L"http://") + ServiceHosts::WebService() + path + L"?" + RemoteConfigQuery();
    if (eventToCreate && !eventToCreate->IsValid()) eventToCreate->Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    task->Start(kHttpGet, url.c_str());
    return task;
}

}  // namespace

int ReadDecimal(const std::string& text) { return atoi(text.c_str()); }

std::wstring RemoteConfigQuery() {
    std::wstring appver = ReportFileVersion(Paths::Join(InstallDirectory(), Product::kMainProgram));
    return L"appver=" + appver + L"&modver=" + OwnFileVersion() + L"&pid=" + TrimSpace(ReadChannelValue());
}

// ---- options ----

void UninstallFeedbackConfig::RequestOptions() {
    {
        _BaseModule::CAutoLocker guard(&m_lock);
        for (int option : {1, 2, 3, 4}) m_options.push_back(option);
    }
    StartConfigRequest(L"/live/intf/getUninstallOptions", &m_holder, this, &m_answerEvent);
}

int UninstallFeedbackConfig::GetFeedback(std::vector<int>* options) {
    if (m_answerEvent.IsValid()) WaitForSingleObject(m_answerEvent.Get(), kWaitMs);
    if (options) {
        _BaseModule::CAutoLocker guard(&m_lock);
        *options = m_options;
    }
    Log(L"UninstallFeedbackConfig::GetFeedback");
    return m_answered;
}

void UninstallFeedbackConfig::ReleaseRequest() {
    m_holder.Drop();
    m_answerEvent.Reset();
}

bool UninstallFeedbackConfig::ParseOptions(const char* body, std::vector<int>* options) {
    JsonDocument json(body);
    if (!json.root || !ErrnoIsZero(json.root)) return false;
    std::string data = StringField(json.root, "data", "");
    if (data.empty()) return false;
    options->clear();
    std::wstring text = AnsiToWide(data);
    size_t at = 0;
    for (;;) {
        size_t comma = text.find(L',', at);
        options->push_back(ReadDecimal(WideToAnsi(text.substr(at, comma == std::wstring::npos ? comma : comma - at))));
        if (comma == std::wstring::npos) break;
        at = comma + 1;
    }
    return true;
}

void UninstallFeedbackConfig::OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) {
    if (!IsFinal(info) || !m_holder.Holds(task)) return;
    if (info->state == kHttpFinished) {
        std::vector<int> parsed;
        if (ParseOptions(info->body, &parsed)) {
            _BaseModule::CAutoLocker guard(&m_lock);
            m_options.swap(parsed);
            InterlockedExchange(&m_answered, 1);
        }
    }
    if (m_answerEvent.IsValid()) SetEvent(m_answerEvent.Get());
    m_holder.DropIfHeld(task);
}

// ---- questionnaire ----

void CUninstallConfig::RequestConfig() { StartConfigRequest(L"/live/intf/GetConfig", &m_holder, this, nullptr); }

std::wstring CUninstallConfig::GetQuestionnaireUrl() {
    _BaseModule::CAutoLocker guard(&m_lock);
    return m_url;
}

void CUninstallConfig::ReleaseRequest() { m_holder.Drop(); }

bool CUninstallConfig::ParseQuestionnaire(const char* body, std::wstring* url) {
    JsonDocument json(body);
    if (!json.root || !ErrnoIsZero(json.root)) return false;
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(json.root, "data");
    const cJSON* questionnaire = cJSON_IsObject(data) ? cJSON_GetObjectItemCaseSensitive(data, "uninstall_questionnaire")
                                                      : nullptr;
    if (!cJSON_IsObject(questionnaire)) return false;
    if (ReadDecimal(StringField(questionnaire, "status", "0")) == 0) return false;
    *url = Utf8ToWideText(StringField(questionnaire, "url", ""));
    return true;
}

bool CUninstallConfig::ChannelWantsQuestionnaire(const std::wstring& channel) {
    std::wstring lower = channel;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    return lower.find(L"pelmora") != std::wstring::npos;
}

void CUninstallConfig::OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) {
    if (!IsFinal(info) || !m_holder.Holds(task)) return;
    std::wstring url;
    if (info->state == kHttpFinished && ParseQuestionnaire(info->body, &url)) {
        _BaseModule::CAutoLocker guard(&m_lock);
        m_url = url;
    }
    m_holder.DropIfHeld(task);
}

UninstallFeedbackConfig* FeedbackConfig() { return CSingletonT<UninstallFeedbackConfig>::Instance(); }
CUninstallConfig* RemoteUninstallConfig() { return CSingletonT<CUninstallConfig>::Instance(); }
