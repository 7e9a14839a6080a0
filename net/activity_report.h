#pragma once
#include <windows.h>

#include <string>

// Tells the activity service that this machine uninstalled the product and learns whether the service
// knows the machine: 1 or 0. Blocks for at most kActivityTimeoutMs; without an answer the result is the
// default of the channel.
DWORD ReportActivity(const char* type, const std::wstring& channel, const std::wstring& mainProgramVersion);

// Short: a service that accepts and never answers may not hold up the end of an uninstall, and only a
// log line depends on the answer.
constexpr DWORD kActivityTimeoutMs = 2000;

// The result when the service gives none: 1 for the maker's own channels.
DWORD DefaultActivityResult(const std::wstring& channel);
// The compact JSON text of the report, and its enciphered form as sent.
std::string ActivityJson(const char* type, const std::wstring& channel, const std::wstring& mainProgramVersion,
                         const std::wstring& mid, const std::wstring& mid2, const std::wstring& modver);
// 1 when the deciphered answer names `mid2` after its first character, else 0.
DWORD ActivityAnswerResult(const std::string& answer, const std::wstring& mid2);
