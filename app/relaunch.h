#pragma once
#include <string>
#include <vector>

// Copies the uninstaller and what it needs into "%TEMP%\{GUID}.tmp" and starts the copy with the
// parsed `arguments` re-quoted plus "/READYUNINSTALL" (and the caller token for silent runs). Refuses an
// installation directory that is not the product's (app/install_dir_check.h). Every failure is logged
// and removes the temporary directory. Non-zero when the copy was started.
int RelaunchFromTempCopy(const std::vector<std::wstring>& arguments);

// True for "<temp>\{GUID}.tmp", the only kind of directory a relaunched copy runs from.
bool IsRelaunchDirectory(const std::wstring& dir);

// The file name of `parentPath` without its extension: empty without a backslash or a dot.
std::wstring ParentNameWithoutExtension(const std::wstring& parentPath);
// One argument quoted so that the command-line splitter gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);
// The child's command line: every argument except "/READYUNINSTALL" and "/CHK", each re-quoted and
// separated by one blank, then "  /READYUNINSTALL", then for silent runs "  /CHK=<token>". Built from
// the parsed arguments, never from the raw tail, so an unbalanced quote cannot swallow the switches.
std::wstring BuildChildCommandLine(const std::vector<std::wstring>& arguments, bool silent, const std::wstring& token);
