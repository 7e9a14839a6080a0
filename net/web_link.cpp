#include "net/web_link.h"

#include <windows.h>
#include <shellapi.h>

#include "base/log.h"
#include "net/url_rules.h"

namespace {
// Enough of a refused address to recognise it; the log drops lines that are too long.
constexpr size_t kLoggedChars = 200;
}  // namespace

std::wstring WebAddressToOpen(const std::wstring& address, const wchar_t* what) {
    std::wstring canonical;
    if (CanonicalWebUrl(address, &canonical)) return canonical;
    Log(L"%s is not a web address, not opened: %s", what, address.substr(0, kLoggedChars).c_str());
    return std::wstring();
}

bool OpenWebAddress(const std::wstring& address, const wchar_t* what) {
    std::wstring url = WebAddressToOpen(address, what);
    if (url.empty()) return false;
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) >
           32;
}
