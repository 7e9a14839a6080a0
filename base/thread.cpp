#include "base/thread.h"

#include <objbase.h>
#include <process.h>

#include <type_traits>

// The runtime starts threads through this type (msvcrt's _beginthreadex): standard-call.
static_assert(std::is_same_v<CSimpleThread::ThreadFunction, _beginthreadex_proc_type>);

namespace {

// Waits for the thread to end while handling the calls other threads send to this one: a run may be
// waiting in a synchronous call to the very thread that destroys its owner (SendToUIThread).
void JoinHandlingSentCalls(HANDLE thread) {
    HANDLE handles[1] = {thread};
    while (MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

CXThread::~CXThread() {
    if (!m_initialised.load()) return;
    SetEvent(m_stopEvent.Get());
    JoinHandlingSentCalls(m_thread.Get());
}

bool CXThread::StartWorker() {
    m_runEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    m_stopEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_runEvent.IsValid() || !m_stopEvent.IsValid()) return false;
    m_thread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, this, 0, nullptr)));
    return m_thread.IsValid();
}

bool CXThread::Run(void* param, IThreadCallback* callback) {
    // The busy flag is claimed here, not on the worker, so two quick Runs cannot both be accepted.
    long idle = 0;
    if (!m_busy.compare_exchange_strong(idle, 1)) return false;
    if (!m_initialised.load()) {
        if (!StartWorker()) {
            m_busy.store(0);
            return false;
        }
        m_initialised.store(1);
    }
    m_callback.store(callback);
    m_param.store(param);
    SetEvent(m_runEvent.Get());
    return true;
}

unsigned __stdcall CXThread::ThreadMain(void* self) {
    auto* thread = static_cast<CXThread*>(self);
    HANDLE events[2] = {thread->m_stopEvent.Get(), thread->m_runEvent.Get()};
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) thread->Execute();
    return 0;
}

void CXThread::Execute() {
    ScopedCom com;
    if (IThreadCallback* callback = m_callback.load()) callback->OnThreadRun(m_param.load());
    m_busy.store(0);
}

bool CSimpleThread::Start(ThreadFunction function, void* param) {
    m_function = function;
    m_param = param;
    unsigned id = 0;
    m_thread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, function, param, 0, &id)));
    if (!m_thread.IsValid()) return false;
    m_threadId = id;
    m_thread.Reset();  // detached: nobody waits for it
    return true;
}
