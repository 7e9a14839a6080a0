#pragma once
#include <string>

// The product's settings files ("config.set"): INI files that the program writes but other programs
// and users can reach.

// Writes `value` under `section` and `key` of the INI file `file` (WritePrivateProfileStringW), only
// when `file` is missing or is a plain file of its own (base/entry_handle.h, OpenOwnFile): a link or a
// second name in its place would carry the write into a file that is not the product's. A refused
// file is logged "skip writing %s: not a file of its own, error=%d" and left as it is. True when written.
bool WriteIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* value);
