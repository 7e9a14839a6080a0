#include "engine/uninstaller.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>

#include "base/bind.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/sysinfo.h"
#include "base/text_rules.h"
#include "base/ui_thread.h"
#include "config/setup_config.h"
#include "engine/activity_step.h"
#include "engine/entries/autorun.h"
#include "engine/removal/file_remover.h"
#include "engine/programs/helper_lists.h"
#include "engine/removal/install_dir_removal.h"
#include "engine/programs/program_closer.h"
#include "engine/removal/run_report.h"
#include "engine/removal/runonce_batch.h"
#include "engine/programs/service_entry.h"
#include "engine/entries/shortcuts.h"
#include "engine/entries/uninstall_entry.h"

namespace {

using Product::kSettingsKey;
constexpr wchar_t kClassKey[] = L"Vantelle";
constexpr const wchar_t* kFileListKeys[] = {Product::kFileListKey, Product::kFilePeKey};
constexpr int kDefaultTotalFiles = 200;

}  // namespace

bool CUninstaller::Start(IUninstallCallback* callback) {
    if (!m_installDir) {
        Log(L"no installation directory set, uninstall not started");
        RunReport().SetFailed();
        return false;
    }
    m_callback = callback;
    RunReport().SetUninstallStarted();
    if (!m_thread.Run(nullptr, this)) {
        Log(L"start uninstall thread failed, error = %lu", GetLastError());
        RunReport().SetFailed();
        return false;
    }
    Log(L"start uninstall thread...");
    return true;
}

void CUninstaller::DetachCallback() {
    _BaseModule::CAutoLocker guard(&m_callbackLock);
    m_callback = nullptr;
}

void CUninstaller::SetProgress(int value) {
    wchar_t text[32];
    _snwprintf(text, 32, L"nProgress=%d\n", value);
    text[31] = L'\0';
    OutputDebugStringW(text);
    mf_bind_t_1<CUninstaller, CUninstaller*, void, int> call(&CUninstaller::NotifyProgress, this, std::min(value, 99));
    SendToUIThread(&call);
}

void CUninstaller::AdvanceFileProgress() {
    m_processedFiles = std::min(m_processedFiles + 1, m_totalFiles);
    float share = static_cast<float>(m_processedFiles) / static_cast<float>(m_totalFiles);
    const int value = static_cast<int>(share * 88.0f + 10.0f);
    // The bar has 88 steps for the whole file step: a value it already shows is not sent again. Each
    // send waits for the UI thread, about six server requests under Wine: more than the file's delete.
    if (value == m_lastFileProgress) return;
    m_lastFileProgress = value;
    SetProgress(value);
}

void CUninstaller::NotifyStart() {
    if (m_callback) m_callback->OnUninstallStart();
}
void CUninstaller::NotifyProgress(int value) {
    if (m_callback) m_callback->OnProgress(value);
}
void CUninstaller::NotifyEnd() {
    if (m_callback) m_callback->OnUninstallEnd();
}

void CUninstaller::OnThreadRun(void*) {
    m_mainProgramVersion = GetFileVersionText(Paths::Join(m_installDir->Path(), Product::kMainProgram));
    std::wstring channel;
    if (Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, L"pid", &channel, MAX_PATH - 1) && !channel.empty())
        m_channel = TrimSpace(channel);
    RunSequence();
}

void CUninstaller::RunSequence() {
    const CInstallDirectory& installDir = *m_installDir;  // Start refuses a run without it
    mf_bind_t<CUninstaller, CUninstaller*, void> start(&CUninstaller::NotifyStart, this);
    SendToUIThread(&start);

    SetProgress(1);
    Log(L"start call program");
    RunCallProgramList(m_config, installDir);
    RunRundllList(m_config, installDir);
    RunGameCenterHelper(installDir, m_uninstallGameCenter);
    m_pluginTask.StartTask(installDir);
    RunRunList(installDir);
    RunFilePeList(installDir);

    SetProgress(4);
    Log(L"start close all processes");
    CloseAllPrograms(m_config, installDir);

    SetProgress(5);
    CallProtectionUninst(installDir);
    Log(L"remove desktop shortcuts");
    RemoveDesktopShortcuts();
    SetProgress(6);
    Log(L"remove start menu shortcuts");
    RemoveStartMenuFolders();

    std::wstring appData = Paths::ShellFolder(CSIDL_APPDATA, true);
    std::wstring cefCache = Paths::Join(appData, L"Orbwp\\cef_cache");
    if (!appData.empty() && Paths::DirectoryExists(cefCache)) RemoveTree(cefCache);
    Log(L"remove cef cache");
    if (m_removeUserData) {
        Log(L"remove appdata");
        std::wstring userData = Paths::Join(appData, L"Orbwp");
        if (!appData.empty() && Paths::DirectoryExists(userData)) RemoveTree(userData);
    }

    SetProgress(7);
    Log(L"remove file by registry");
    for (const wchar_t* key : kFileListKeys) DeleteRegistryListedFiles(installDir, key, m_undeletable);

    SetProgress(8);
    Log(L"remove autorun");
    RemoveAutorun(installDir);
    SetProgress(9);
    ReleaseGuard(installDir);
    for (const wchar_t* service : Product::kServicesBeforeFiles) StopAndDeleteLogged(service);

    Log(L"start delete all files in %s", installDir.Path().c_str());
    IUninstallRootDirList* rootList = m_config ? m_config->GetRootDirList() : nullptr;
    if (!CountInstallDirFiles(installDir, rootList, &m_totalFiles) || m_totalFiles <= 0)
        m_totalFiles = kDefaultTotalFiles;
    DeleteInstallDirFiles(installDir, rootList, m_undeletable, [this] { AdvanceFileProgress(); });
    Log(L"end delete all files in %s", installDir.Path().c_str());
    // The registration and the uninstall entry go only now: a run interrupted while it deletes the files
    // is finished by starting the uninstaller again, which finds the installation through them.
    Log(L"remove registry");
    RemoveProductRegistry();
    RemoveUninstallEntry();
    RemoveOldUninstallerCopy();

    Log(L"start uninstall DerurorudizoVE.");
    SetProgress(97);
    CServiceEntry lastService(Product::kServiceAfterFiles);
    lastService.Stop();
    lastService.Delete();
    DeleteInstallDirFilesByExtension(installDir, rootList, L".tmp");

    SetProgress(98);
    Log(L"start create runonce bat");
    WriteRunOnceBatch(m_undeletable, installDir);
    ReportInstallDirLeftovers(installDir);

    SetProgress(100);
    RunReport().SetCompleted();
    mf_bind_t<CUninstaller, CUninstaller*, void> end(&CUninstaller::NotifyEnd, this);
    SendToUIThread(&end);

    ReportUninstallActivity(m_channel, m_mainProgramVersion);

    _BaseModule::CAutoLocker guard(&m_callbackLock);
    if (m_callback) m_callback->OnRealUninstallEnd();
}

void CUninstaller::RemoveProductRegistry() {
    wchar_t subKey[1024] = {};
    HKEY root = m_config ? m_config->GetRegAppPathRoot() : nullptr;
    if (!m_config || !m_config->GetRegAppPathSubKey(subKey, 1024) || !subKey[0] || !root) return;
    Registry::DeleteTree(root, subKey);
    Registry::DeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    Registry::DeleteTree(HKEY_CLASSES_ROOT, kClassKey);
}

void CUninstaller::RemoveOldUninstallerCopy() {
    const std::wstring programFiles = Paths::ShellFolder(CSIDL_PROGRAM_FILES, false);
    if (programFiles.empty()) return;
    std::wstring parent = Paths::Join(programFiles, L"Orb");
    std::wstring dir = Paths::Join(parent, L"Orbkorvel");
    std::wstring copy = Paths::Join(dir, L"Uninstall.exe");
    if (Paths::FileExists(copy)) DeleteFileOrDirectory(copy);  // by handle: a link there is left alone
    if (Paths::DirectoryExists(dir)) RemoveDirectoryW(dir.c_str());
    if (Paths::DirectoryExists(parent)) RemoveDirectoryW(parent.c_str());
}
