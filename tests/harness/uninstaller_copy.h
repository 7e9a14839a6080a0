#pragma once
#include <windows.h>

#include <string>

namespace testing_support {

// A copy of the built uninstaller where its first start would put it: a marked relaunch folder
// ("%TEMP%\{GUID}.tmp", app/relaunch_folder.h) with 7z.dll beside it unless left out. Removed with
// everything in it on destruction. Library korvel_testing_copy (it links the start-up code).
class UninstallerCopy {
public:
    explicit UninstallerCopy(bool withSevenZip = true, const std::wstring& exe = std::wstring());
    ~UninstallerCopy();
    UninstallerCopy(const UninstallerCopy&) = delete;
    UninstallerCopy& operator=(const UninstallerCopy&) = delete;

    std::wstring Path() const;
    const std::wstring& Dir() const { return m_dir; }
    // Copies `source` into the folder as `name` (a network library, say); true when it is there.
    bool Place(const std::wstring& source, const std::wstring& name) const;
    // Runs the copy as the relaunched silent uninstaller ("/S /READYUNINSTALL /CHK=<token>", then `extra`)
    // with a valid caller token; true when it ended within `timeoutMs` with code 0 (the code goes to
    // `exitCode` when given).
    bool RunSilent(const std::wstring& extra = std::wstring(), DWORD timeoutMs = 300000,
                   DWORD* exitCode = nullptr) const;
    // The same with the caller token `token` in place of a valid one.
    bool RunSilentWithToken(const std::wstring& token, const std::wstring& extra = std::wstring(),
                            DWORD timeoutMs = 300000, DWORD* exitCode = nullptr) const;
    // Runs the copy with `arguments` as they stand; true when it ended within `timeoutMs` with code 0.
    bool Run(const std::wstring& arguments, DWORD timeoutMs = 300000, DWORD* exitCode = nullptr) const;

private:
    std::wstring m_dir;
};

}  // namespace testing_support
