#pragma once
#include <string>
#include <vector>

// Where a value goes in an INI file, by the rules of the system's profile functions, free of the platform
// so that the file itself is only read and written by base/ini_file.cpp through one handle. Sections and
// keys match without regard to case and blanks around them; lines starting with ';' are comments; keys
// before the first section belong to none. Only the line of the key changes, or one line (two for a new
// section) is added: every other line keeps its bytes.

struct IniPlacement {
    enum Kind {
        kReplaceLine,   // `line` holds the key: it becomes "key=value"
        kInsertBefore,  // the section has no such key: "key=value" goes in before `line` (may be the end)
        kAppendSection  // no such section: "[section]" and "key=value" go at the end
    };
    Kind kind = kAppendSection;
    size_t line = 0;
};

// Where `key` of `section` goes among `lines` (the file's lines without their line ends): its first
// line in the first section of that name, else after the last non-blank line of that section.
IniPlacement PlaceIniKey(const std::vector<std::wstring>& lines, const std::wstring& section, const std::wstring& key);

// True when `section`, `key` and `value` can be written as the lines they are meant to be: no line
// breaks or nulls in any, no "=" in the key, no "]" in the section, neither key nor section empty or
// blank, no key that would read as a comment or section header (";", "["). A value from outside (a web answer) could
// otherwise add sections and keys of its own.
bool IsWritableIniEntry(const std::wstring& section, const std::wstring& key, const std::wstring& value);
