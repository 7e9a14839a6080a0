#pragma once
#include <string>

// The product's settings files ("config.set"): INI files that the program writes but other programs
// and users can reach.

// Writes `value` under `section` and `key` of the INI file `file`, only when `file` is missing or is a
// plain file of its own (base/entry_handle.h, OpenOwnFile): a link or a second name in its place would
// carry the write into a file that is not the product's. The file is read, changed and written back
// through the one handle that was checked, which allows no other writer meanwhile; the change follows
// base/ini_text.h and keeps the file's encoding (UTF-16 or UTF-8 with their byte-order marks, else the
// ANSI code page, also for a new file). A refused file is logged "skip writing %s: not a file of its
// own, error=%d" and left as it is, as is a file larger than a settings file can be and an entry that
// would not stay one line. True when written.
bool WriteIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* value);
