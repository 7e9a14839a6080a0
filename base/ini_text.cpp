#include "base/ini_text.h"

#include "base/text_rules.h"

namespace {

bool SameName(const std::wstring& a, const std::wstring& b) { return UpperCase(a) == UpperCase(b); }

// The name of a section header ("[name]", blanks allowed around it and the name); false for other lines.
bool SectionName(const std::wstring& line, std::wstring* name) {
    const std::wstring trimmed = TrimSpace(line);
    if (trimmed.empty() || trimmed.front() != L'[') return false;
    const size_t close = trimmed.find(L']');
    *name = TrimSpace(trimmed.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
    return true;
}

// The key of a line inside a section: the text before "=" (the whole line without one); none for blank
// lines and comments.
bool KeyName(const std::wstring& line, std::wstring* name) {
    const std::wstring trimmed = TrimSpace(line);
    if (trimmed.empty() || trimmed.front() == L';') return false;
    *name = TrimSpace(trimmed.substr(0, trimmed.find(L'=')));
    return true;
}

bool HasAny(const std::wstring& text, const wchar_t* characters, size_t count) {
    return text.find_first_of(characters, 0, count) != std::wstring::npos;
}

}  // namespace

IniPlacement PlaceIniKey(const std::vector<std::wstring>& lines, const std::wstring& section, const std::wstring& key) {
    const std::wstring wantedSection = TrimSpace(section), wantedKey = TrimSpace(key);
    bool inSection = false, found = false;
    size_t afterLastContent = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::wstring name;
        if (SectionName(lines[i], &name)) {
            if (inSection) break;  // only the first section of the name counts
            inSection = SameName(name, wantedSection);
            found = found || inSection;
            afterLastContent = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (KeyName(lines[i], &name) && SameName(name, wantedKey)) return {IniPlacement::kReplaceLine, i};
        if (!TrimSpace(lines[i]).empty()) afterLastContent = i + 1;
    }
    if (found) return {IniPlacement::kInsertBefore, afterLastContent};
    return {IniPlacement::kAppendSection, lines.size()};
}

bool IsWritableIniEntry(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    static const wchar_t kLineBreaks[] = {L'\r', L'\n', L'\0'};
    if (TrimSpace(section).empty() || TrimSpace(key).empty()) return false;
    for (const std::wstring* text : {&section, &key, &value})
        if (HasAny(*text, kLineBreaks, 3)) return false;
    // A key read back as a comment or a section header would not be the key.
    const wchar_t first = TrimSpace(key).front();
    return first != L';' && first != L'[' && key.find(L'=') == std::wstring::npos &&
           section.find(L']') == std::wstring::npos;
}
