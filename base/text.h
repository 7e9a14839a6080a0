#pragma once
#include <string>

// Conversions at the edges where wide text meets bytes: UTF-8 for JSON and enciphered payloads, the
// thread's ANSI code page for form parameters and the log. Invalid input converts as far as it can.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWideText(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);
// Without white space (blank, tab, line breaks, and the wide white space of the runtime) at both ends.
std::wstring TrimSpace(const std::wstring& text);
