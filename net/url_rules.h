#pragma once
#include <string>

// Which addresses the program hands to the shell to open. Platform-free (no windows.h): also built
// natively with the sanitizers and fuzzed.

// An address from anywhere (a web answer, a constant) in the one form the program opens: an absolute
// "http" or "https" URL with a host, rebuilt from its parts. False for anything else: another scheme
// (file:, a drive path, a UNC path), no "//", an empty host, user information ("@" before the host),
// a backslash, a blank or a control character anywhere, a bad port. Scheme and host come out in lower
// case; characters of the path, query and fragment that a URL does not carry as they are come out
// percent-encoded (UTF-8).
bool CanonicalWebUrl(const std::wstring& address, std::wstring* canonical);

// The longest address accepted.
constexpr size_t kMaxWebUrlChars = 2048;
