#include "net/http_post.h"

#include <memory>

CHttpTaskAdapterPost::CHttpTaskAdapterPost() : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CHttpTaskAdapterPost::~CHttpTaskAdapterPost() {
    if (m_task) m_task->SetCallback(nullptr);
    m_done.Reset();
    m_holder.Drop();
}

bool CHttpTaskAdapterPost::Attach(IHttpTask* task) {
    if (!task) return false;
    m_task = task;
    m_holder.Hold(task);
    task->SetCallback(this);
    return true;
}

void CHttpTaskAdapterPost::OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) {
    if (!info || (info->state != kHttpFinished && info->state != kHttpFailed)) return;
    if (task != m_task) return;
    m_body = info->body ? info->body : "";
    m_success = info->state == kHttpFinished;
    if (m_done.IsValid()) SetEvent(m_done.Get());
}

bool PostAndWait(const std::wstring& url, const std::wstring& fieldName, const std::wstring& fieldValue,
                 std::string* response, DWORD timeoutMs, HANDLE cancelEvent) {
    auto adapter = std::make_shared<CHttpTaskAdapterPost>();
    if (!adapter->Event() || timeoutMs == 0 || !response) return false;
    if (!adapter->Attach(CreateHttpTask(SharedNetLib()))) return false;
    IHttpTask* task = adapter->Task();
    task->AddParamW(fieldName.c_str(), fieldValue.c_str());
    if (!task->Start(kHttpWithParams, url.c_str())) return false;

    HANDLE waits[2] = {adapter->Event(), cancelEvent};
    DWORD result = WaitForMultipleObjects(cancelEvent ? 2 : 1, waits, FALSE, timeoutMs);
    if (result != WAIT_OBJECT_0 || !adapter->Succeeded()) return false;
    *response = adapter->Body();
    return true;
}
