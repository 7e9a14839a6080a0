#pragma once
#include <string>

// Text rules that need no Windows, so that the platform-free parsers (built natively too) share them
// with the rest. The conversions between code pages and the path rules are in base/text.h.

// Without white space (blank, tab, line breaks, and the wide white space of the runtime) at both ends.
std::wstring TrimSpace(const std::wstring& text);
// Upper case by the runtime's character table: the form command-line keys and the product's own lists
// are keyed in. Paths are compared with SamePath (base/text.h) instead.
std::wstring UpperCase(std::wstring text);
// Lower case by the same table, for finding the product's lower-case names inside free texts (a vendor,
// a channel, a helper program's options).
std::wstring LowerCase(std::wstring text);
// For texts that are ASCII by contract (machine identifiers): every other character becomes '?'.
std::string NarrowAscii(const std::wstring& text);
// Each byte as the character of the same number (ASCII and Latin-1 stay what they are).
std::wstring WidenAscii(const std::string& text);
