#pragma once
#include <string>

#include "base/text_rules.h"

// Conversions at the edges where wide text meets bytes: UTF-8 for JSON and enciphered payloads, the
// thread's ANSI code page for form parameters, helper exports and the log. These four are lossy: invalid
// input converts as far as it can, a character without an equivalent becomes the code page's default.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWideText(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);
// The refusing form: false (and *ansi untouched) when the text is empty or a character has no exact
// equivalent in the thread's code page, for texts that must name the same thing afterwards (paths).
bool WideToAnsiExact(const std::wstring& text, std::string* ansi);

// Paths are compared the way the file system does: ordinal, ignoring case by the system's table.
bool SamePath(const std::wstring& a, const std::wstring& b);
// The upper-case form by that same table, for paths kept as keys or compared by prefix.
std::wstring PathUpperCase(std::wstring path);
