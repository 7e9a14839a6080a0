#pragma once
#include <string>
#include <vector>

#include "base/scoped.h"

// Copies the uninstaller and what it needs into a relaunch folder (app/relaunch_folder.h) and starts the
// copy with the parsed `arguments` re-quoted plus "/READYUNINSTALL" (and the caller token for silent
// runs). Without a registration the directory of the running signed uninstaller is taken (an uninstall
// interrupted by an earlier version). Refuses an installation directory that is not the product's
// (CInstallDirectory, engine/removal/install_directory.h) and a command line the system would cut. Every failure
// removes what was put into the folder, then logs, and gives the run summary its reason ("first_start: ..."). Non-zero
// when the copy was started; its process then goes to `copyProcess` when that is not null.
int RelaunchFromTempCopy(const std::vector<std::wstring>& arguments, ScopedHandle* copyProcess = nullptr);

// The file name of `parentPath` without its extension: empty without a backslash or a dot.
std::wstring ParentNameWithoutExtension(const std::wstring& parentPath);
// One argument quoted so that the command-line splitter gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);
// The child's command line: every argument except "/READYUNINSTALL" and "/CHK", each re-quoted and
// separated by one blank, then "  /READYUNINSTALL", then for silent runs "  /CHK=<token>". Built from
// the parsed arguments, never from the raw tail, so an unbalanced quote cannot swallow the switches.
std::wstring BuildChildCommandLine(const std::vector<std::wstring>& arguments, bool silent, const std::wstring& token);
