#include "app/command_parser.h"

#include <windows.h>
#include <shellapi.h>

#include "app/command_line_rules.h"
#include "base/singleton.h"

bool CCommandParser::Parse(const std::wstring& tail) {
    m_tail = tail;
    m_values.clear();
    // The splitter parses its first token as a program name (no escapes, and the program's own path for
    // an empty text), so a placeholder takes that place and every real argument follows the same rules.
    std::wstring line = L"x " + tail;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
    if (!args) return false;
    for (int i = 1; i < count; ++i) {
        CommandSwitch entry = SplitCommandArgument(args[i]);
        m_values[entry.key] = entry.value;  // the last occurrence wins
    }
    LocalFree(args);
    return true;
}

bool CCommandParser::HasKey(const std::wstring& key) const { return m_values.count(CommandKey(key)) != 0; }

bool CCommandParser::GetValue(const std::wstring& key, std::wstring* out) const {
    auto it = m_values.find(CommandKey(key));
    if (it == m_values.end()) return false;
    *out = it->second;
    return true;
}

CCommandParser* CommandLine() { return CSingletonT<CCommandParser>::Instance(); }
