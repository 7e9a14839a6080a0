#pragma once
#include <windows.h>

#include <string>

#include "engine/removal/install_directory.h"

class CSetupConfig;

// The helper programs and libraries the uninstall sequence calls, from the setup project's lists and the
// App Paths keys. All run on the engine's worker thread; the plugin task is the engine's own member.

// The setup project's CallProgramOnUninst list ("exe" waits clamped to 50000 ms).
void RunCallProgramList(CSetupConfig* config, const CInstallDirectory& installDir);
// The setup project's rundll items through the signed rundll host of this Windows' bitness.
void RunRundllList(CSetupConfig* config, const CInstallDirectory& installDir);
// The game-center library's "Start4RunDll", or its program as the fallback.
void RunGameCenterHelper(const CInstallDirectory& installDir, bool uninstallGameCenter);
// The libraries and programs of the App Paths "run_list" key.
void RunRunList(const CInstallDirectory& installDir);
// The libraries and programs of the App Paths "file_pe" key.
void RunFilePeList(const CInstallDirectory& installDir);
// "Uninst" of the protection component, only when its signature verifies.
void CallProtectionUninst(const CInstallDirectory& installDir);
// The guard program with "/UnInstallDesk", waited for at most 5000 ms.
void ReleaseGuard(const CInstallDirectory& installDir);
