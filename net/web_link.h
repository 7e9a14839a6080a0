#pragma once
#include <string>

// Opens `address` in the user's browser, in the form CanonicalWebUrl (net/url_rules.h) rebuilds it;
// any other address is refused with a log line naming `what` it was. True when the shell took it.
bool OpenWebAddress(const std::wstring& address, const wchar_t* what);

// The address as it would be opened, or empty (with the same log line) when it would be refused.
std::wstring WebAddressToOpen(const std::wstring& address, const wchar_t* what);
