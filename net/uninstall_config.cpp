#include "net/uninstall_config.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/singleton.h"
#include "base/sysinfo.h"
#include "base/text.h"
#include "net/report_values.h"
#include "net/service_answers.h"
#include "net/service_hosts.h"

namespace {

bool IsFinal(const HttpTaskInfo* info) { return info && (info->state == kHttpFinished || info->state == kHttpFailed); }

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

std::wstring RemoteConfigQuery() {
    std::wstring appver = GetFixedFileVersionText(Paths::Join(InstallDirectory(), Product::kMainProgram));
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

int UninstallFeedbackConfig::GetFeedback(std::vector<int>* options, DWORD waitMs) {
    if (m_answerEvent.IsValid()) WaitForSingleObject(m_answerEvent.Get(), waitMs);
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
    std::string data;
    if (!ReadOptionsData(body, &data)) return false;
    *options = SplitOptionNumbers(AnsiToWide(data));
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
    std::string address;
    if (!ReadQuestionnaire(body, &address)) return false;
    *url = Utf8ToWideText(address);
    return true;
}

bool CUninstallConfig::ChannelWantsQuestionnaire(const std::wstring& channel) {
    return LowerCase(channel).find(L"pelmora") != std::wstring::npos;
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
