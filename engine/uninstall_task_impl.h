#pragma once
#include <windows.h>

#include "config/setup_config.h"
#include "engine/uninstall_task.h"
#include "engine/uninstaller.h"

// The engine behind IUninstallTask: the setup project's configuration and the uninstaller that walks
// the sequence with it.
class CUninstallTask : public IUninstallTask {
public:
    CUninstallTask() : m_uninstaller(&m_config) {}
    CUninstallTask(const CUninstallTask&) = delete;
    CUninstallTask& operator=(const CUninstallTask&) = delete;

    int PreInitCheck() override;
    BOOL InitConfig(HINSTANCE instance, UINT resourceId, const wchar_t* resourceType, const wchar_t* fileName) override;
    BOOL StartUninstall(IUninstallCallback* callback) override { return m_uninstaller.Start(callback); }
    void WriteLog(const wchar_t* text) override;
    BOOL IsGameCenterNotPlayed() override;
    void SetUninstallGameCenter(BOOL flag) override { m_uninstaller.SetUninstallGameCenter(flag != FALSE); }
    BOOL CheckGameCenterVendor() override;
    void SetRemoveUserData(BOOL flag) override { m_uninstaller.SetRemoveUserData(flag != FALSE); }
    void SetInstallDir(CInstallDirectory directory) override { m_uninstaller.SetInstallDir(std::move(directory)); }
    void GetInstallDir(wchar_t* buffer, int count) override;
    void DetachCallback() override { m_uninstaller.DetachCallback(); }
    BOOL QueryOption() override { return TRUE; }
    void Reserved() override {}

private:
    CSetupConfig m_config;
    CUninstaller m_uninstaller;
};
