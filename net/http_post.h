#pragma once
#include <windows.h>

#include <string>

#include "base/scoped.h"
#include "net/http_task_holder.h"

// Posts one field through the shared network library and waits for the answer, at most `timeoutMs`
// and no longer than `cancelEvent` (optional) stays unsignalled. True with the answer's body; false on
// time-out, cancel, failure, a failed start, or without the library.
bool PostAndWait(const std::wstring& url, const std::wstring& fieldName, const std::wstring& fieldValue,
                 std::string* response, DWORD timeoutMs, HANDLE cancelEvent = nullptr);

// The sink of one PostAndWait: it keeps the task, and hands the outcome to the waiting thread.
class CHttpTaskAdapterPost : public IHttpTaskCallback {
public:
    CHttpTaskAdapterPost();
    // Detaches from the task first, so a late answer reaches nobody.
    ~CHttpTaskAdapterPost();
    CHttpTaskAdapterPost(const CHttpTaskAdapterPost&) = delete;
    CHttpTaskAdapterPost& operator=(const CHttpTaskAdapterPost&) = delete;

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override;

    bool Attach(IHttpTask* task);
    IHttpTask* Task() const { return m_task; }
    HANDLE Event() const { return m_done.Get(); }
    bool Succeeded() const { return m_success; }
    const std::string& Body() const { return m_body; }

private:
    IHttpTask* m_task = nullptr;  // also in the holder, which releases it
    CHttpTaskHolder m_holder;
    volatile bool m_success = false;
    ScopedHandle m_done;  // manual reset
    std::string m_body;
};
