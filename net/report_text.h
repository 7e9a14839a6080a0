#pragma once
#include <string>

// The texts the reporters build from their fields: the statistics URL, its OEM host rewrite and the
// leaving-reason answer text. Platform-free (no windows.h): also built natively with the sanitizers
// and fuzzed.

// Every occurrence of `key` (not empty) replaced by `value`, scanning on after each inserted value.
void ReplaceAll(std::wstring* text, const std::wstring& key, const std::wstring& value);

// The values a statistics report carries besides its type and action.
struct StatisticFields {
    std::wstring appver, mid, pid, modver, mid2;
};
// "http://" + host + the report path with its placeholders filled, then `extra` (may be null).
std::wstring StatisticUrl(const std::wstring& host, const std::wstring& type, const std::wstring& action,
                          const wchar_t* extra, const StatisticFields& fields);

// The URL with every occurrence of its host replaced by `newHost`. The host is the text after the
// first "://" up to the next "/", cut before its first ":" unless that is its first character; no
// "://" or an empty host leaves the URL unchanged.
std::wstring ReplaceUrlHost(const std::wstring& url, const std::wstring& newHost);

// A value as the content of a JSON string: quote and backslash escaped, control characters as \u00xx.
std::wstring JsonEscape(const std::wstring& value);
// The leaving-reason answers as the JSON text that is enciphered and sent; the values are escaped.
std::wstring FeedbackAnswerText(const std::wstring& mid, const std::wstring& appver, const std::wstring& modver,
                                const std::wstring& check, const std::wstring& contact);
