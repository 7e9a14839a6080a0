#pragma once
#include <memory>

#include "base/lock.h"
#include "net/http_task.h"
#include "net/netlib_binding.h"

// Shared owner of one task (released through HttpTaskDeletor). Assigning a new task releases the
// previous one. The owner's thread assigns; the library's thread compares and empties, so both go
// through a lock.
class CHttpTaskHolder {
public:
    CHttpTaskHolder() = default;
    CHttpTaskHolder(const CHttpTaskHolder&) = delete;
    CHttpTaskHolder& operator=(const CHttpTaskHolder&) = delete;

    void Hold(IHttpTask* task);
    bool Holds(IHttpTask* task) const;
    // Empties the holder (releasing the task) when it holds `task`; true when it did.
    bool DropIfHeld(IHttpTask* task);
    // Empties the holder: the task is detached from its sink first (waiting for an event in progress),
    // then released. Not to be called while holding a lock that the sink takes.
    void Drop();

private:
    mutable _BaseModule::CCriticalSection m_lock;
    std::shared_ptr<IHttpTask> m_task;
};

// A new task from the binding's factory with the two options every task gets; null without a factory
// or when the factory makes none.
IHttpTask* CreateHttpTask(CNetLibBinding* binding);
