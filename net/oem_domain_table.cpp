#include "net/oem_domain_table.h"

#include <windows.h>

#include <vector>

#include "base/cipher.h"
#include "base/product.h"
#include "base/registry.h"
#include "net/report_text.h"

const wchar_t kOemTableKey[] = L"3D41B7E0-9A2C-4F65-8E13-C0A7D25B6F48";

namespace {
constexpr DWORD kMaxNameChars = 4096;
constexpr DWORD kMaxDataBytes = 8192;
constexpr size_t kSwitchChars = 260;
}  // namespace

void COemDomainTable::Load() {
    std::wstring oem;
    m_on = Registry::ReadString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, L"oem_f", &oem, kSwitchChars) &&
           lstrcmpiW(oem.c_str(), L"1") == 0;
    if (m_on) LoadTable();
}

void COemDomainTable::LoadTable() {
    ScopedRegKey key;
    if (Registry::OpenKey(HKEY_LOCAL_MACHINE, std::wstring(Product::kAppPathsKey) + L"\\oemconfig", KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    std::vector<wchar_t> name(kMaxNameChars + 1);
    std::vector<BYTE> data(kMaxDataBytes + sizeof(wchar_t));
    for (DWORD index = 0;; ++index) {
        DWORD nameChars = kMaxNameChars + 1, dataBytes = kMaxDataBytes, type = 0;
        LONG result = RegEnumValueW(key.Get(), index, name.data(), &nameChars, nullptr, &type, data.data(), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;  // a name or data too long for the buffers is skipped
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        // Only whole wide characters that end in a terminator make a text.
        if (dataBytes < sizeof(wchar_t) || dataBytes % sizeof(wchar_t) != 0) continue;
        const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
        size_t chars = dataBytes / sizeof(wchar_t);
        if (text[chars - 1] != L'\0') continue;
        std::wstring plainName = DecryptText(std::wstring(name.data(), nameChars), kOemTableKey);
        std::wstring plainHost = DecryptText(std::wstring(text), kOemTableKey);
        if (!plainName.empty() && !plainHost.empty()) m_table[plainName] = plainHost;
    }
}

std::wstring COemDomainTable::Rewrite(const std::wstring& name, const std::wstring& url) const {
    if (!m_on) return url;
    auto entry = m_table.find(name);
    if (entry == m_table.end()) return url;
    return ReplaceUrlHost(url, entry->second);
}
