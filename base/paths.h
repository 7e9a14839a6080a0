#pragma once
#include <string>

// Small path and file-system helpers shared by every subsystem.
namespace Paths {

std::wstring ModulePath();       // full path of the running executable
std::wstring ModuleDirectory();  // its directory, without trailing backslash
std::wstring TempDirectory();    // GetTempPathW, with trailing backslash
// `path` without the backslashes and slashes it ends with.
std::wstring WithoutTrailingSeparators(std::wstring path);
// The one spelling of an absolute drive path that path comparisons rely on: full ("." and ".." resolved,
// "/" read as "\\"), short (8.3) names expanded where the path exists, and no trailing dots, blanks or
// separators (a drive root keeps its "\\"). Registry values and process images name one folder in many
// spellings; compared as text they would miss. A path that is not absolute on a drive (relative,
// drive-relative, UNC, device or "\\?\\" paths) comes back unchanged, so the guards refuse it as before.
std::wstring CanonicalPath(const std::wstring& path);
// Joins with exactly one backslash between the parts.
std::wstring Join(const std::wstring& dir, const std::wstring& name);
std::wstring FileName(const std::wstring& path);         // after the last backslash
std::wstring ParentDirectory(const std::wstring& path);  // before the last backslash
bool Exists(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// "{XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX}.tmp" under `parent` that does not exist yet (at most 10
// attempts); empty when every attempt collided.
std::wstring NewGuidTempName(const std::wstring& parent);
// The shell folder `csidl` (CSIDL_...), created when missing if `create`; empty when the shell does not
// know it.
std::wstring ShellFolder(int csidl, bool create);

}  // namespace Paths
