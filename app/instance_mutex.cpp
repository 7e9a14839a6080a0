#include "app/instance_mutex.h"

#include "base/product.h"

bool CInstanceMutex::CheckSingleInstance() {
    ScopedHandle mutex(CreateMutexW(nullptr, TRUE, Product::kInstanceMutex));
    if (!mutex.IsValid()) return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        mutex.Reset();
        if (HWND running = FindWindowExW(nullptr, nullptr, Product::kMainWindowClass, nullptr))
            PostMessageW(running, Product::kSecondInstancePoke, 0, 0);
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
