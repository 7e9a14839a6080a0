#include "net/http_task_holder.h"

void CHttpTaskHolder::Hold(IHttpTask* task) {
    std::shared_ptr<IHttpTask> previous;
    _BaseModule::CAutoLocker guard(&m_lock);
    previous.swap(m_task);
    if (task) m_task.reset(task, HttpTaskDeletor());
}

bool CHttpTaskHolder::Holds(IHttpTask* task) const {
    _BaseModule::CAutoLocker guard(&m_lock);
    return task && m_task.get() == task;
}

bool CHttpTaskHolder::DropIfHeld(IHttpTask* task) {
    std::shared_ptr<IHttpTask> dropped;
    _BaseModule::CAutoLocker guard(&m_lock);
    if (!task || m_task.get() != task) return false;
    dropped.swap(m_task);
    return true;
}

void CHttpTaskHolder::Drop() {
    std::shared_ptr<IHttpTask> dropped;
    {
        _BaseModule::CAutoLocker guard(&m_lock);
        dropped.swap(m_task);
    }
    if (dropped) dropped->SetCallback(nullptr);
}

IHttpTask* CreateHttpTask(CNetLibBinding* binding) {
    IHttpTaskFactory* factory = binding ? binding->Factory() : nullptr;
    IHttpTask* task = factory ? factory->CreateTask() : nullptr;
    if (!task) return nullptr;
    task->SetOption("ungzip", 0);
    task->SetOption("gzip", 0);
    return task;
}
