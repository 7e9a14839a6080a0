#pragma once
#include <windows.h>

#include <atomic>

#include "engine/uninstall_task.h"

// Records what the windows ask of the engine; the engine itself never runs (no callback ever comes).
class RecordingTask : public IUninstallTask {
public:
    explicit RecordingTask(BOOL threadStarts) : m_threadStarts(threadStarts) {}
    int PreInitCheck() override { return kPreInitOk; }
    BOOL InitConfig(HINSTANCE, UINT, const wchar_t*, const wchar_t*) override { return TRUE; }
    BOOL StartUninstall(IUninstallCallback*) override {
        ++starts;
        return m_threadStarts;
    }
    void WriteLog(const wchar_t*) override {}
    BOOL IsGameCenterNotPlayed() override { return TRUE; }
    void SetUninstallGameCenter(BOOL) override {}
    BOOL CheckGameCenterVendor() override { return FALSE; }
    void SetRemoveUserData(BOOL) override {}
    void SetInstallDir(CInstallDirectory) override {}
    void GetInstallDir(wchar_t* buffer, int count) override {
        if (count > 0) buffer[0] = L'\0';
    }
    void DetachCallback() override { ++detaches; }
    BOOL QueryOption() override { return TRUE; }
    void Reserved() override {}

    std::atomic<int> starts{0};
    std::atomic<int> detaches{0};

private:
    BOOL m_threadStarts;
};
