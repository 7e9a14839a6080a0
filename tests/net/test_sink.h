#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/lock.h"
#include "base/scoped.h"
#include "net/http_task.h"

// A sink that records every event of the tasks it serves and signals each final one.
class RecordingSink : public IHttpTaskCallback {
public:
    explicit RecordingSink(bool releaseInside = false)
        : m_releaseInside(releaseInside), m_final(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override {
        _BaseModule::CAutoLocker guard(&m_lock);
        states.push_back(info->state);
        threadId = GetCurrentThreadId();
        if (info->state != kHttpFinished && info->state != kHttpFailed) return;
        finalTasks.push_back(task);
        body = info->body ? info->body : "";
        if (m_releaseInside) task->Release();
        SetEvent(m_final.Get());
    }
    // True when a final event came within `ms`.
    bool WaitFinal(DWORD ms) { return WaitForSingleObject(m_final.Get(), ms) == WAIT_OBJECT_0; }
    // True when `count` final events came within `ms`.
    bool WaitFinalCount(size_t count, DWORD ms) {
        ULONGLONG deadline = GetTickCount64() + ms;
        for (;;) {
            {
                _BaseModule::CAutoLocker guard(&m_lock);
                if (finalTasks.size() >= count) return true;
            }
            if (GetTickCount64() > deadline) return false;
            Sleep(20);
        }
    }
    DWORD LastState() {
        _BaseModule::CAutoLocker guard(&m_lock);
        return states.empty() ? 0xFFFFFFFF : states.back();
    }

    std::vector<DWORD> states;
    std::vector<IHttpTask*> finalTasks;
    std::string body;
    DWORD threadId = 0;

private:
    bool m_releaseInside;
    _BaseModule::CCriticalSection m_lock;
    ScopedHandle m_final;
};
