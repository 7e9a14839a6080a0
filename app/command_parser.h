#pragma once
#include <map>
#include <string>
#include <vector>

// The process's command line as keys (upper-cased, with their leading '/') and values.
// A lazy singleton (CSingletonT<CCommandParser>), filled once at start-up and only read afterwards.
class CCommandParser {
public:
    // Stores the tail and rebuilds the map; false when the platform splitter fails.
    bool Parse(const std::wstring& tail);
    bool HasKey(const std::wstring& key) const;
    // Copies the value of `key` to `out`; false (and `out` untouched) when the key is absent.
    bool GetValue(const std::wstring& key, std::wstring* out) const;
    bool IsSilent() const { return HasKey(L"/S") || HasKey(L"/Z"); }
    bool WantsResultCodes() const;
    const std::wstring& Tail() const { return m_tail; }
    // The arguments as the splitter gave them, in order (the relaunch passes them on re-quoted);
    // "/REPORT=<file>" carries the full path.
    const std::vector<std::wstring>& Arguments() const { return m_arguments; }
    // The file of "/REPORT=<file>" as a full path (resolved against the directory current at
    // parsing, and stored so in the values and the arguments that a relaunch passes on); empty
    // without it.
    std::wstring ReportPath() const;

private:
    std::wstring m_tail;
    std::vector<std::wstring> m_arguments;
    std::map<std::wstring, std::wstring> m_values;
};

// The process-wide parser.
CCommandParser* CommandLine();
