#pragma once
#include <string>

// The folder "%TEMP%\{GUID}.tmp" that the first start copies the uninstaller into. The first start
// writes a marker into it before it copies anything, naming the entries it puts there; only a folder
// with that marker is the uninstaller's, and only those entries are ever removed from it. A folder that
// merely has the name shape (a deployment tool's, say) keeps everything.

// What the first start copies into the folder besides the uninstaller itself (Product::kUninstaller),
// relative to the folder.
namespace RelaunchCopy {
constexpr wchar_t kNetworkLibrary[] = L"VarUZ.dll";
constexpr wchar_t kArchiveLibrary[] = L"7z.dll";
constexpr wchar_t kBasicLibrary[] = L"Utils\\ZYRBasic.dll";
}  // namespace RelaunchCopy

// True for "<temp>\{GUID}.tmp", the only kind of directory a relaunched copy runs from.
bool IsRelaunchDirectory(const std::wstring& dir);
// A fresh relaunch folder holding its marker; empty (with a log line, GetLastError saying why) when it
// cannot be made.
std::wstring CreateRelaunchFolder();
// True when `dir` has the relaunch folder's name shape in the temporary directory, is a real directory
// (no link) and holds the marker with exactly the text the first start writes.
bool IsOwnRelaunchFolder(const std::wstring& dir);
// Removes from an own relaunch folder what the first start put there, then the folder when it is empty.
// What is in use (the running copy's program) is scheduled for the restart together with the marker, so
// that a later sweep still knows the folder. A folder that is not ours is left whole with a log line.
void RemoveRelaunchFolder(const std::wstring& dir);
// Removes the relaunch folders that earlier runs left in the temporary directory (a killed copy, a
// restart that never came); a folder whose uninstaller cannot be deleted (it still runs) is kept whole.
void SweepOldRelaunchFolders();
