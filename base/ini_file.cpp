#include "base/ini_file.h"

#include <windows.h>

#include "base/entry_handle.h"
#include "base/log.h"

bool WriteIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    // The profile functions open the file by name and follow links: the name is checked by handle
    // first (a missing file is created here, where a link to nowhere is refused, not followed). The
    // check is released before the write, since the profile functions open the file without sharing.
    ScopedHandle own = OpenOwnFile(file, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, true);
    if (!own.IsValid()) {
        Log(L"skip writing %s: not a file of its own, error=%d", file.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    own.Reset();
    return WritePrivateProfileStringW(section, key, value, file.c_str()) != FALSE;
}
