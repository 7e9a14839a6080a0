#include "tests/harness/uninstaller_copy.h"

#include "app/caller_token.h"
#include "app/relaunch_folder.h"
#include "base/paths.h"
#include "base/product.h"
#include "tests/harness/testing.h"

namespace testing_support {

UninstallerCopy::UninstallerCopy(bool withSevenZip, const std::wstring& exe) : m_dir(CreateRelaunchFolder()) {
    Place(exe.empty() ? Paths::Join(BinDir(), Product::kUninstaller) : exe, Product::kUninstaller);
    if (withSevenZip) Place(Paths::Join(BinDir(), RelaunchCopy::kArchiveLibrary), RelaunchCopy::kArchiveLibrary);
}

UninstallerCopy::~UninstallerCopy() {
    if (!m_dir.empty()) RemoveTree(m_dir);
}

std::wstring UninstallerCopy::Path() const { return Paths::Join(m_dir, Product::kUninstaller); }

bool UninstallerCopy::Place(const std::wstring& source, const std::wstring& name) const {
    return !m_dir.empty() && CopyFileW(source.c_str(), Paths::Join(m_dir, name).c_str(), FALSE);
}

bool UninstallerCopy::RunSilent(const std::wstring& extra, DWORD timeoutMs, DWORD* exitCode) const {
    return RunSilentWithToken(MakeCallerToken(), extra, timeoutMs, exitCode);
}

bool UninstallerCopy::RunSilentWithToken(const std::wstring& token, const std::wstring& extra, DWORD timeoutMs,
                                         DWORD* exitCode) const {
    return Run(L"/S  /READYUNINSTALL  /CHK=" + token + (extra.empty() ? L"" : L" " + extra), timeoutMs, exitCode);
}

bool UninstallerCopy::Run(const std::wstring& arguments, DWORD timeoutMs, DWORD* exitCode) const {
    DWORD code = 1;
    const bool ended = RunChild(L"\"" + Path() + L"\" " + arguments, timeoutMs, &code);
    if (exitCode) *exitCode = code;
    return ended && code == 0;
}

}  // namespace testing_support
