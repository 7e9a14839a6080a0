#include "app/command_line_rules.h"

#include "base/text_rules.h"

CommandSwitch SplitCommandArgument(const std::wstring& arg) {
    size_t eq = arg.find(L'=');
    std::wstring key = TrimSpace(eq == std::wstring::npos ? arg : arg.substr(0, eq));
    std::wstring value = eq == std::wstring::npos ? std::wstring() : TrimSpace(arg.substr(eq + 1));
    if (!value.empty() && value.front() == L'"') value.erase(0, 1);
    if (!value.empty() && value.back() == L'"') value.pop_back();
    return {CommandKey(key), value};
}

std::wstring CommandKey(std::wstring key) { return UpperCase(std::move(key)); }

bool FitsProcessCommandLine(const std::wstring& program, const std::wstring& parameters) {
    // Compared term by term: the sum of two hostile sizes is never formed.
    const size_t fixed = program.size() + 2 + 1 + 1;  // the quotes, the blank, the null
    return fixed <= kMaxProcessCommandLine && parameters.size() <= kMaxProcessCommandLine - fixed;
}
