#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "engine/removal/install_directory.h"

class CSetupConfig;
class CProductPrograms;
class IUninstallRootDirList;

// Stops the product's programs in three stages of increasing force: the registered quit message to every
// top-level window, the configured message to each listed window class, then termination of every
// process whose executable lies in the installation directory and of the known programs by exact path.
// Only the product's programs are asked or terminated (CProductPrograms, engine/programs/kill_target.h); other
// programs are logged and left running. Paths are compared in their canonical form (Paths::CanonicalPath).

// The engine's closing step; the product's entries are those of the configuration's root-directory list.
void CloseAllPrograms(CSetupConfig* config, const CInstallDirectory& installDir);
// Stage 2: the first window of each configured class whose program is the product's gets its message
// (waiting up to its time-out); windows of other programs are logged and passed over.
void SendCloseMessages(CSetupConfig* config, const CProductPrograms& programs);
// Stage 3: the directory kill and the four product programs by path. The directory's proof keeps out a
// drive root and a folder that is or holds a protected one (IsProtectedDirectory).
void KillProcessesInInstallPath(const CInstallDirectory& installDir, const IUninstallRootDirList* rootList = nullptr);
// Terminates every process of the product (`rootList` names its top-level entries; without it only signed
// programs are) whose image lies below `directory` (the match ends at a separator), sparing this process,
// its parent and the product's ZuvAzi program; the others are logged and left. A protected directory kills
// nothing (and leaves `killedCount` alone). Every running process is visited, however many there are.
// Always 0; `killedCount` gets the number killed.
int KillMultiProcesses(const wchar_t* directory, int* killedCount, const IUninstallRootDirList* rootList = nullptr);
// Terminates every process whose image is the file `path` names (however either is spelled). Always 0.
int KillProcessByPath(const wchar_t* path);
// The canonical form (Paths::CanonicalPath) of a process's executable path; its length, 0 on failure.
int GetProcessImagePath(DWORD pid, wchar_t* buffer, size_t size);
BOOL EnableDebugPrivilege();
// The identifiers of every running process, starting with room for `firstCount` and growing the buffer
// until the list fits. False when the enumeration failed.
bool EnumerateProcessIds(std::vector<DWORD>* ids, size_t firstCount);
