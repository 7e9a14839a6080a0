#pragma once
#include <windows.h>

#include "engine/removal/install_directory.h"
#include "engine/uninstall_callback.h"

// The one way from start-up and the windows into the engine, which implements it in
// engine/uninstall_task_impl.h. Operations in a fixed slot order; all are called on the UI thread.
class IUninstallTask {
public:
    virtual int PreInitCheck() = 0;
    virtual BOOL InitConfig(HINSTANCE instance, UINT resourceId, const wchar_t* resourceType,
                            const wchar_t* fileName) = 0;
    // FALSE when the engine's thread cannot start or no installation directory was set: nothing was run
    // and no callback will come.
    virtual BOOL StartUninstall(IUninstallCallback* callback) = 0;
    virtual void WriteLog(const wchar_t* text) = 0;
    virtual BOOL IsGameCenterNotPlayed() = 0;
    virtual void SetUninstallGameCenter(BOOL flag) = 0;
    virtual BOOL CheckGameCenterVendor() = 0;
    virtual void SetRemoveUserData(BOOL flag) = 0;
    // The directory start-up proved; the engine works in no other.
    virtual void SetInstallDir(CInstallDirectory directory) = 0;
    virtual void GetInstallDir(wchar_t* buffer, int count) = 0;
    virtual void DetachCallback() = 0;
    virtual BOOL QueryOption() = 0;
    virtual void Reserved() = 0;

protected:
    ~IUninstallTask() = default;
};

// Start-up error codes of PreInitCheck.
enum PreInitResult { kPreInitOk = 0, kPreInitBadSignature = 2, kPreInit7ZipMissing = 3 };
