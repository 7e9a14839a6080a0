#pragma once
#include <windows.h>

#include <string>

// Helpers shared by the Windows-side tests.
namespace testing_support {

// Directory of the built programs (build/<dir>/bin) as a Windows path.
std::wstring BinDir();
// The source tree's root as a Windows path (for test data kept in the repository).
std::wstring SourceDir();

// A fresh directory under the temporary directory, removed with everything in it on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const;

private:
    std::wstring m_path;
};

// Removes a directory tree (files first, read-only attributes cleared); true when it is gone.
bool RemoveTree(const std::wstring& dir);

// Starts `commandLine` and waits up to `timeoutMs`; true when it ended in time, its code in `exitCode`.
// A process still running at the time-out is terminated.
bool RunChild(const std::wstring& commandLine, DWORD timeoutMs, DWORD* exitCode = nullptr);
// Where the end-to-end tests install the simulated product.
inline const std::wstring kInstallDir = L"C:\\Program Files\\Korvelia";
// The uninstaller's log (%TEMP%\korvel_uninst.log) and its bytes as written (code page 936, CR LF); empty
// when there is none.
std::wstring UninstallLogPath();
std::string UninstallLogText();
// Polls the log until it holds the run's last line ("CMainWnd::OnClose finish") or GetTickCount64()
// passes `deadline`; the log as it then stands.
std::string WaitForUninstallEnd(ULONGLONG deadline);
// Removes what an installation into `dir` left that a test must not leave behind: the folder's tree and
// the App Paths key.
void RemoveInstalledProduct(const std::wstring& dir = kInstallDir);

// Installs the simulated product into `dir` with the build's korvel_setup.exe, `arguments` added; true when
// the installer ended within a minute with exit code 0 (its lines go to this program's output) and the
// product's main program is there.
bool InstallProduct(const std::wstring& dir, const std::wstring& arguments = L"");
// Runs this test program again for the one test `testName`, with the environment variable `variable`
// naming `outFile` (where that test writes what it found); true when the child ended in time with code 0.
bool RunSelfProbe(const std::wstring& testName, const wchar_t* variable, const std::wstring& outFile);
// Starts a program of the simulated product or one of its helpers with "/ready=<file>" added, and waits up to
// `timeoutMs` until the program has created that file: it then runs its own code, and has its window if it
// makes one. The process handle, for the caller to close; nullptr when the program did not start or did not
// get ready in time (it is ended then).
HANDLE StartReady(const std::wstring& commandLine, DWORD timeoutMs = 10000);

std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::wstring Utf8ToWide(const std::string& text);
// The host's own name of a Windows path (Wine only: for host programs such as "ln"); empty elsewhere.
std::wstring UnixNameOf(const std::wstring& path);
// The restart's pending renames and deletions (PendingFileRenameOperations), as one text with "|" between the
// strings; empty when there are none.
std::wstring PendingFileRenames();

// Deletes a registry key tree (same view rules as the product) when created and again when destroyed.
class ScopedRegistryTree {
public:
    ScopedRegistryTree(HKEY root, std::wstring subKey);
    ~ScopedRegistryTree();
    ScopedRegistryTree(const ScopedRegistryTree&) = delete;
    ScopedRegistryTree& operator=(const ScopedRegistryTree&) = delete;

private:
    HKEY m_root;
    std::wstring m_subKey;
};

}  // namespace testing_support
