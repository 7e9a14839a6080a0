#include "net/report_values.h"

#include <windows.h>

#include <vector>

#include "base/paths.h"
#include "base/registry.h"
#include "base/sysinfo.h"
#include "identity/machine_id.h"

namespace {
constexpr DWORD kMaxVersionResource = 16383;
constexpr wchar_t kSettingsKey[] = L"Software\\OrbWallPaper";
constexpr size_t kChannelChars = 260 / sizeof(wchar_t) - 1;  // a 260-byte buffer with its terminator
constexpr size_t kIdChars = 260;
}  // namespace

std::wstring ReportFileVersion(const std::wstring& path) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0 || size > kMaxVersionResource) return std::wstring();
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::wstring();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return std::wstring();
    return sysinfo_detail::FormatFixedVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

std::wstring OwnFileVersion() { return ReportFileVersion(Paths::ModulePath()); }

std::wstring ReadChannelValue() {
    // A value that does not fit the buffer is not read at all.
    std::wstring channel;
    if (!Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, L"pid", &channel, kChannelChars)) return std::wstring();
    return channel;
}

std::wstring MachineIdText() {
    wchar_t id[kIdChars + 1] = {};
    return GetMachineIdW(id, kIdChars + 1) ? std::wstring(id) : std::wstring();
}

std::wstring MachineId2Text() {
    wchar_t id[kIdChars + 1] = {};
    return SUCCEEDED(GetMachineId2(id, kIdChars + 1)) ? std::wstring(id) : std::wstring();
}
