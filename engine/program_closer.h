#pragma once
#include <windows.h>

#include <string>
#include <vector>

class CSetupConfig;

// Stops the product's programs in three stages of increasing force: the registered quit message to every
// top-level window, the configured message to each listed window class, then termination of every
// process whose executable lies in the installation directory and of the known programs by exact path.

// The engine's closing step.
void CloseAllPrograms(CSetupConfig* config, const std::wstring& installDir);
// Stage 2: the first window of each configured class gets its message (waiting up to its time-out).
void SendCloseMessages(CSetupConfig* config);
// Stage 3: the directory kill and the four product programs by path. Refused (nothing killed) for a
// directory of 4 characters or fewer and for one that is or holds a protected folder (IsProtectedDirectory).
void KillProcessesInInstallPath(const std::wstring& installDir);
// Terminates every process whose image lies below `directory` (the match ends at a separator), sparing
// this process, its parent and the product's ZuvAzi program; a protected directory kills nothing (and
// leaves `killedCount` alone). Every running process is visited, however many there are. Always 0;
// `killedCount` gets the number killed.
int KillMultiProcesses(const wchar_t* directory, int* killedCount);
// Terminates every process whose image path equals `path` (without regard to case). Always 0.
int KillProcessByPath(const wchar_t* path);
// The long form of a process's executable path; its length, 0 on failure.
int GetProcessImagePath(DWORD pid, wchar_t* buffer, size_t size);
BOOL EnableDebugPrivilege();
// The identifiers of every running process, starting with room for `firstCount` and growing the buffer
// until the list fits. False when the enumeration failed.
bool EnumerateProcessIds(std::vector<DWORD>* ids, size_t firstCount);
