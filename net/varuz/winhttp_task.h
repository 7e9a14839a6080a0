#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "net/http_task.h"
#include "net/varuz/http_exchange.h"
#include "net/varuz/request_body.h"

// One request of the network library. Two references keep it alive: its owner's (dropped by Release)
// and, while it runs, its worker thread's. Events arrive on the worker thread; the owner may call
// Release or SetCallback from inside them. SetCallback waits for an event in progress on another
// thread, so once SetCallback(nullptr) returns no event reaches the old sink. A released task still
// runs to its end (bounded by the limits) and reports to the sink it has.
// Options: "ungzip" (non-zero: inflate compressed answers), and the limits "timeout_ms",
// "receive_timeout_ms" and "max_answer_bytes" (positive values narrow or widen the defaults).
class CWinHttpTask final : public IHttpTask {
public:
    explicit CWinHttpTask(const HttpLimits& limits) : m_limits(limits) { InitializeCriticalSection(&m_eventLock); }
    CWinHttpTask(const CWinHttpTask&) = delete;
    CWinHttpTask& operator=(const CWinHttpTask&) = delete;

    void SetCallback(IHttpTaskCallback* callback) override;
    int Start(int kind, const wchar_t* url) override;
    void Release() override;
    void AddParam(const char* name, const char* value) override;
    void AddParamW(const wchar_t* name, const wchar_t* value) override;
    void AddData(const char* name, const void* bytes, int length, const char* fileName,
                 const char* contentType) override;
    void SetOption(const char* name, int value) override;

private:
    ~CWinHttpTask() { DeleteCriticalSection(&m_eventLock); }
    static DWORD WINAPI ThreadMain(void* self);
    void ApplyLimitOptions();
    void Run();
    void Fire(DWORD state, const char* body);
    void AddRef() { InterlockedIncrement(&m_refs); }

    HttpLimits m_limits;
    volatile LONG m_refs = 1;
    volatile LONG m_started = 0;
    CRITICAL_SECTION m_eventLock;
    IHttpTaskCallback* m_callback = nullptr;
    HttpExchangeRequest m_request;
    std::vector<TextParam> m_texts;
    std::vector<DataParam> m_data;
    std::map<std::string, int> m_options;
};

// Makes tasks; one per HttpInit.
class CWinHttpTaskFactory final : public IHttpTaskFactory {
public:
    IHttpTask* CreateTask() override;
    HttpLimits limits;
};
