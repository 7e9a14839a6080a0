#pragma once
#include <cstddef>
#include <string>

// How one command-line argument (as the platform's splitter gave it) becomes a key and a value. Free
// of the platform: the command line is input from outside, and these rules are also built and fuzzed
// natively.

struct CommandSwitch {
    std::wstring key;    // upper-cased (CommandKey), leading '/' kept
    std::wstring value;  // empty for a switch without "="
};

// The key is the text before the first "=", the value the text after it; both are trimmed of white
// space, then one double quote is taken off each end of the value.
CommandSwitch SplitCommandArgument(const std::wstring& arg);

// The form keys are stored and looked up in: upper case, so keys ignore case.
std::wstring CommandKey(std::wstring key);

// Opts in to the installer packages' exit codes (engine/removal/run_outcome.h); without it every run
// ends with 0, as callers of earlier versions expect.
constexpr wchar_t kResultCodesKey[] = L"/RESULTCODES";

// The longest command line a new process can be given, the terminating null included.
constexpr size_t kMaxProcessCommandLine = 32767;
// True when starting `program` (quoted, then one blank) with `parameters` makes a command line the
// system passes on whole.
bool FitsProcessCommandLine(const std::wstring& program, const std::wstring& parameters);
