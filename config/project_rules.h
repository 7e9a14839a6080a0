#pragma once
#include <string>

// How the setup project's attribute texts turn into values. Free of the platform: the project is
// input from outside, and these rules are also built and fuzzed natively.

// Integer attribute text: blanks and tabs skipped; "0x"/"0X" followed by hexadecimal digits when the
// rest is 3 to 10 characters long; otherwise a signed decimal number read like the runtime's atoi
// (stops at the first other character, clamped to the int range).
int ParseXmlInt(const std::wstring& text);

// The registry root a "HKEY" attribute names: one of the five full root names in any case (ASCII
// letters only); anything else is the local machine.
enum class ProjectRootKey { LocalMachine, CurrentUser, Users, ClassesRoot, CurrentConfig };
ProjectRootKey ParseRootKeyName(const std::wstring& name);

// The message a "Message" attribute names: only the exact names "WM_QUIT" and "WM_COMMAND" are
// recognised; anything else closes the window.
enum class CloseMessage { Close, Quit, Command };
CloseMessage ParseCloseMessageName(const std::wstring& name);
