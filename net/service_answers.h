#pragma once
#include <string>
#include <vector>

// The JSON texts exchanged with the web services, read and written on their UTF-8 bytes. Platform-free
// (no windows.h): also built natively with the sanitizers and fuzzed; the Windows callers convert
// wide texts at their edges.

// A decimal integer as the runtime reads one: leading white space and a sign accepted, reading stops
// at the first non-digit, no digits give 0. Values beyond the int range give INT_MAX or INT_MIN.
int ReadDecimal(const std::string& text);
int ReadDecimal(const std::wstring& text);

// The options answer: true with its "data" text when "errno" is the number 0 and "data" is a
// non-empty text.
bool ReadOptionsData(const char* body, std::string* data);
// The option numbers of a "data" text: each piece between commas, the last one included, read as a
// decimal integer.
std::vector<int> SplitOptionNumbers(const std::wstring& text);

// The questionnaire answer: true with the address (UTF-8) when the questionnaire is enabled.
bool ReadQuestionnaire(const char* body, std::string* url);

// The activity report's compact JSON text from UTF-8 values; empty when it cannot be printed.
std::string ActivityJsonText(const char* type, const std::string& channel, const std::string& mainProgramVersion,
                             const std::string& mid, const std::string& mid2, const std::string& modver);
// The report's field value: the text enciphered (Blowfish, single-line Base64); empty for an empty text.
std::string EncipherActivityText(const std::string& json);
// Whether the activity answer (Base64 of the enciphered text) names `mid2` (UTF-8) after its first
// character once deciphered.
bool ActivityAnswerNames(const std::string& answer, const std::string& mid2);
