#include "app/command_line_rules.h"

#include <wctype.h>

namespace {

std::wstring Trim(const std::wstring& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && iswspace(text[begin])) ++begin;
    while (end > begin && iswspace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

CommandSwitch SplitCommandArgument(const std::wstring& arg) {
    size_t eq = arg.find(L'=');
    std::wstring key = Trim(eq == std::wstring::npos ? arg : arg.substr(0, eq));
    std::wstring value = eq == std::wstring::npos ? std::wstring() : Trim(arg.substr(eq + 1));
    if (!value.empty() && value.front() == L'"') value.erase(0, 1);
    if (!value.empty() && value.back() == L'"') value.pop_back();
    return {CommandKey(key), value};
}

std::wstring CommandKey(std::wstring key) {
    for (wchar_t& c : key) c = towupper(c);
    return key;
}
