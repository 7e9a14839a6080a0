#include "net/report_values.h"

#include <windows.h>

#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/sysinfo.h"
#include "identity/machine_id.h"

namespace {
constexpr size_t kChannelChars = 260 / sizeof(wchar_t) - 1;  // a 260-byte buffer with its terminator
constexpr size_t kIdChars = 260;
}  // namespace

std::wstring OwnFileVersion() { return GetFixedFileVersionText(Paths::ModulePath()); }

std::wstring ReadChannelValue() {
    // A value that does not fit the buffer is not read at all.
    std::wstring channel;
    if (!Registry::ReadString(HKEY_CURRENT_USER, Product::kSettingsKey, L"pid", &channel, kChannelChars))
        return std::wstring();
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
