#include "app/command_parser.h"

#include <windows.h>
#include <shellapi.h>

#include "app/command_line_rules.h"
#include "base/singleton.h"

namespace {

constexpr wchar_t kReportKey[] = L"/REPORT";

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::wstring(full, n) : path;
}

}  // namespace

bool CCommandParser::Parse(const std::wstring& tail) {
    m_tail = tail;
    m_values.clear();
    m_arguments.clear();
    // The splitter parses its first token as a program name (no escapes, and the program's own path for
    // an empty text), so a placeholder takes that place and every real argument follows the same rules.
    std::wstring line = L"x " + tail;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
    if (!args) return false;
    for (int i = 1; i < count; ++i) {
        std::wstring arg = args[i];
        CommandSwitch entry = SplitCommandArgument(arg);
        // A relative report path means the caller's directory, not the one a relaunched copy runs in:
        // the copy is handed the full path.
        if (entry.key == kReportKey && !entry.value.empty()) {
            entry.value = FullPath(entry.value);
            arg = std::wstring(kReportKey) + L"=" + entry.value;
        }
        m_arguments.push_back(arg);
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

bool CCommandParser::WantsResultCodes() const { return HasKey(kResultCodesKey); }

std::wstring CCommandParser::ReportPath() const {
    std::wstring path;
    GetValue(kReportKey, &path);
    return path;
}

CCommandParser* CommandLine() { return CSingletonT<CCommandParser>::Instance(); }
