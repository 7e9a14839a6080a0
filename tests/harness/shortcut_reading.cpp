#include "tests/harness/shortcut_reading.h"

#include <windows.h>
#include <shlobj.h>

#include "base/scoped.h"

namespace testing_support {

bool ReadShortcut(const std::wstring& path, ShortcutFacts* facts) {
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.ReceiveVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())) ||
        FAILED(file->Load(path.c_str(), STGM_READ)))
        return false;
    wchar_t buffer[MAX_PATH] = {};
    link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
    facts->target = buffer;
    link->GetWorkingDirectory(buffer, MAX_PATH);
    facts->workingDir = buffer;
    link->GetIconLocation(buffer, MAX_PATH, &facts->iconIndex);
    facts->iconPath = buffer;
    return true;
}

}  // namespace testing_support
