#include "app/instance_mutex.h"

#include "base/product.h"

namespace {

constexpr UINT kPokeAnswerMs = 2000;

}  // namespace

bool CInstanceMutex::CheckSingleInstance() {
    ScopedHandle mutex(CreateMutexW(nullptr, TRUE, Product::kInstanceMutex));
    if (!mutex.IsValid()) return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        mutex.Reset();
        // Sent, not posted: the running uninstaller has raised its window by the time this start shows its
        // box, so the box comes out on top (a window raised later could cover it where stacking across
        // programs is not kept, as under Wine without a window manager). A hung one holds it two seconds.
        if (HWND running = FindWindowExW(nullptr, nullptr, Product::kMainWindowClass, nullptr)) {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(running, Product::kSecondInstancePoke, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                kPokeAnswerMs, &ignored);
        }
        return false;
    }
    _BaseModule::CAutoLocker guard(&m_lock);
    m_mutexes.push_back(std::move(mutex));
    return true;
}

void CInstanceMutex::ReleaseAll() {
    std::vector<ScopedHandle> mutexes;  // closed on return, outside the lock
    {
        _BaseModule::CAutoLocker guard(&m_lock);
        mutexes.swap(m_mutexes);
    }
}

CInstanceMutex& InstanceGuard() {
    static CInstanceMutex guard;
    return guard;
}
