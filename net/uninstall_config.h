#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/lock.h"
#include "base/scoped.h"
#include "net/http_task_holder.h"
#include "net/service_answers.h"

// The remote uninstall configuration: two GET requests to the product web service, each answered with
// JSON, each with working defaults when the library, the network or the answer is missing.

// Which remedies the main window may offer instead of uninstalling (default 1, 2, 3, 4).
class UninstallFeedbackConfig : public IHttpTaskCallback {
public:
    UninstallFeedbackConfig() = default;
    ~UninstallFeedbackConfig() { m_holder.Drop(); }
    UninstallFeedbackConfig(const UninstallFeedbackConfig&) = delete;
    UninstallFeedbackConfig& operator=(const UninstallFeedbackConfig&) = delete;

    // Appends the defaults 1, 2, 3, 4 and sends the request.
    void RequestOptions();
    // Waits for the answer at most `waitMs`, copies the options and returns the answered flag.
    int GetFeedback(std::vector<int>* options, DWORD waitMs = kWaitMs);
    void ReleaseRequest();

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override;

    // The options answer's parse, on its own: replaces `options` and returns true when the answer
    // carries a usable list.
    static bool ParseOptions(const char* body, std::vector<int>* options);

    static constexpr DWORD kWaitMs = 2000;

private:
    CHttpTaskHolder m_holder;
    _BaseModule::CCriticalSection m_lock;  // the list: a late answer may arrive while a caller copies it
    std::vector<int> m_options;
    volatile LONG m_answered = 0;
    ScopedHandle m_answerEvent;  // manual reset; made by the first request that reaches Start
};

// The address of the online questionnaire the completion page may offer.
class CUninstallConfig : public IHttpTaskCallback {
public:
    CUninstallConfig() = default;
    ~CUninstallConfig() { m_holder.Drop(); }
    CUninstallConfig(const CUninstallConfig&) = delete;
    CUninstallConfig& operator=(const CUninstallConfig&) = delete;

    void RequestConfig();
    std::wstring GetQuestionnaireUrl();
    void ReleaseRequest();

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override;

    // The questionnaire answer's parse: true with the address when the questionnaire is enabled.
    static bool ParseQuestionnaire(const char* body, std::wstring* url);
    // Whether a channel value asks for the questionnaire at all.
    static bool ChannelWantsQuestionnaire(const std::wstring& channel);

private:
    CHttpTaskHolder m_holder;
    _BaseModule::CCriticalSection m_lock;
    std::wstring m_url;
};

UninstallFeedbackConfig* FeedbackConfig();
CUninstallConfig* RemoteUninstallConfig();

// "appver=%s&modver=%s&pid=%s" of the product's installation on this machine (both requests).
std::wstring RemoteConfigQuery();
