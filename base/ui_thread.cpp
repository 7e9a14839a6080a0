#include "base/ui_thread.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "base/lock.h"
#include "base/log.h"
#include "base/singleton.h"

namespace {

constexpr wchar_t kWindowClass[] = L"KorvelUIThreadCallWnd";
std::atomic<HWND> g_window{nullptr};

// The calls SendToUIThread has sent and is waiting for. Any program on the desktop can find the window and
// send it the message with a number of its choosing: the window runs only a call it finds here, once.
class CCallsInFlight {
public:
    void Add(ISimpleBind* bind) {
        _BaseModule::CAutoLocker guard(&m_lock);
        m_calls.push_back(bind);
    }
    // True when `bind` was in flight; it is taken out, so nothing can run it a second time.
    bool Take(ISimpleBind* bind) {
        _BaseModule::CAutoLocker guard(&m_lock);
        auto found = std::find(m_calls.begin(), m_calls.end(), bind);
        if (found == m_calls.end()) return false;
        m_calls.erase(found);
        return true;
    }

private:
    _BaseModule::CCriticalSection m_lock;
    std::vector<ISimpleBind*> m_calls;
};

CCallsInFlight* CallsInFlight() { return CSingletonT<CCallsInFlight>::Instance(); }

LRESULT CALLBACK UIThreadWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kUIThreadCallMessage) {
        auto* bind = reinterpret_cast<ISimpleBind*>(wParam);
        CCallsInFlight* calls = CallsInFlight();
        if (!bind || !calls || !calls->Take(bind)) {
            Log(L"UI thread call message 0x%Ix not sent by this program, ignored", static_cast<ULONG_PTR>(wParam));
            return 0;
        }
        bind->Invoke();
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CreateUIThreadWindow() {
    if (g_window.load()) return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = UIThreadWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    HWND hwnd = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return false;
    g_window.store(hwnd);
    return true;
}

void SendToUIThread(ISimpleBind* bind) {
    HWND hwnd = g_window.load();
    CCallsInFlight* calls = CallsInFlight();
    if (!hwnd || !bind || !calls) return;
    calls->Add(bind);
    SendMessageW(hwnd, kUIThreadCallMessage, reinterpret_cast<WPARAM>(bind), 0);
    calls->Take(bind);  // still there when the window was gone before it could run the call
}
