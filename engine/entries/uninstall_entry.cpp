#include "engine/entries/uninstall_entry.h"

#include <windows.h>
#include <shlwapi.h>

#include <utility>

#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/scoped.h"

void WriteUninstallEntry(const CInstallDirectory& installDir, const std::wstring& displayIcon,
                         const std::wstring& displayVersion) {
    // SHSetValueW takes no view flag: create the parent in the product's view and write relative to it.
    const std::wstring entry = Product::kUninstallEntryKey;
    const size_t slash = entry.find_last_of(L'\\');
    ScopedRegKey parent;
    if (Registry::CreateKey(HKEY_LOCAL_MACHINE, entry.substr(0, slash), KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
        return;
    const std::wstring leaf = entry.substr(slash + 1);
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"DisplayIcon", displayIcon},
        {L"DisplayName", L""},
        {L"DisplayVersion", displayVersion},
        {L"InstallLocation", installDir.Path()},
        {L"Publisher", L""},
        {L"UninstallString", Paths::Join(installDir.Path(), Product::kUninstaller)},
        {L"URLInfoAbout", L""},
    };
    // With the terminating NUL: readers may rely on it, and an empty text must not become a value of
    // zero bytes (some registry tools cannot list those).
    for (const auto& value : values)
        SHSetValueW(parent.Get(), leaf.c_str(), value.first, REG_SZ, value.second.c_str(),
                    static_cast<DWORD>((value.second.size() + 1) * sizeof(wchar_t)));
}

int RemoveUninstallEntry() {
    Registry::DeleteTree(HKEY_LOCAL_MACHINE, Product::kUninstallEntryKey);
    Log(L"Delete uninstall registry");
    return 1;
}
