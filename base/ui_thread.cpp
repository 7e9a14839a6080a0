#include "base/ui_thread.h"

#include <windows.h>

#include <atomic>
#include <deque>

#include "base/lock.h"
#include "base/scoped.h"
#include "base/singleton.h"

namespace {

constexpr wchar_t kWindowClass[] = L"KorvelUIThreadCallWnd";

// A call waiting for the UI thread. It lives on the caller's stack until the caller knows the UI thread
// is done with it.
struct PendingCall {
    ISimpleBind* bind = nullptr;
    bool taken = false;              // the UI thread has started it
    bool finished = false;           // the UI thread is done with it
    HANDLE finishedEvent = nullptr;  // set by a caller that waits for a call already running
};

// The queue of calls for the UI thread. Never destroyed: a worker may still call while the process ends.
class CUIThreadCalls {
public:
    void Push(PendingCall* call) {
        _BaseModule::CAutoLocker guard(&m_lock);
        m_calls.push_back(call);
    }

    // Runs what is queued, on the UI thread.
    void RunQueued() {
        while (PendingCall* call = TakeNext()) {
            call->bind->Invoke();
            _BaseModule::CAutoLocker guard(&m_lock);
            call->finished = true;
            if (call->finishedEvent) SetEvent(call->finishedEvent);
        }
    }

    // After the wake-up came back: a call still queued was never started (the window is gone) and leaves
    // the queue; a started one (running in a nested message loop) is waited for while the UI thread lives.
    void Settle(PendingCall* call) {
        ScopedHandle finished;
        {
            _BaseModule::CAutoLocker guard(&m_lock);
            if (call->finished) return;
            if (!call->taken) {
                for (auto it = m_calls.begin(); it != m_calls.end(); ++it)
                    if (*it == call) {
                        m_calls.erase(it);
                        break;
                    }
                return;
            }
            finished.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            if (!finished.IsValid()) return;
            call->finishedEvent = finished.Get();
        }
        HANDLE waits[] = {finished.Get(), m_uiThread.Get()};
        WaitForMultipleObjects(m_uiThread.IsValid() ? 2 : 1, waits, FALSE, INFINITE);
        _BaseModule::CAutoLocker guard(&m_lock);
        call->finishedEvent = nullptr;
    }

    void SetUIThread(HANDLE thread) { m_uiThread.Reset(thread); }

private:
    PendingCall* TakeNext() {
        _BaseModule::CAutoLocker guard(&m_lock);
        if (m_calls.empty()) return nullptr;
        PendingCall* call = m_calls.front();
        m_calls.pop_front();
        call->taken = true;
        return call;
    }

    _BaseModule::CCriticalSection m_lock;
    std::deque<PendingCall*> m_calls;
    ScopedHandle m_uiThread;
};

std::atomic<HWND> g_window{nullptr};

// The message's parameters are never read: whoever sent it, only the calls queued in this process run.
LRESULT CALLBACK UIThreadWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kUIThreadCallMessage) {
        if (CUIThreadCalls* calls = CSingletonT<CUIThreadCalls>::Instance()) calls->RunQueued();
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CreateUIThreadWindow() {
    if (g_window.load()) return true;
    CUIThreadCalls* calls = CSingletonT<CUIThreadCalls>::Instance();
    if (!calls) return false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = UIThreadWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    // Message-only: no other program lists it among the desktop's windows, and it takes no broadcasts.
    HWND hwnd = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!hwnd) return false;
    calls->SetUIThread(OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId()));
    g_window.store(hwnd);
    return true;
}

void SendToUIThread(ISimpleBind* bind) {
    HWND hwnd = g_window.load();
    CUIThreadCalls* calls = CSingletonT<CUIThreadCalls>::Instance();
    if (!hwnd || !calls || !bind) return;
    PendingCall call;
    call.bind = bind;
    calls->Push(&call);
    SendMessageW(hwnd, kUIThreadCallMessage, 0, 0);  // a bare wake-up; returns once the queue was run
    calls->Settle(&call);
}
