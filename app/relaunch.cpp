#include "app/relaunch.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>

#include "app/caller_token.h"
#include "app/command_line_rules.h"
#include "app/command_parser.h"
#include "app/relaunch_folder.h"
#include "base/product.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/registry.h"
#include "base/scoped.h"
#include "base/signature.h"
#include "base/sysinfo.h"
#include "base/text.h"
#include "engine/removal/install_directory.h"
#include "engine/removal/removal_guard.h"
#include "engine/removal/run_report.h"
#include "net/statistic.h"

namespace {

constexpr wchar_t kSevenZipSource[] = L"Utils\\7z.dll";

bool ReadOrRepairInstallDirectory(std::wstring* dir) {
    if (Registry::ReadString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, dir,
                             Product::kInstallDirChars - 1))
        return true;
    std::wstring own = Paths::ModuleDirectory();
    if (!Paths::FileExists(Paths::Join(own, Product::kMainProgram))) return false;
    Registry::DeleteValue(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue);
    Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, own);
    *dir = own;
    return true;
}

// An uninstall that an earlier version interrupted after it had removed the registration (and, with
// the files, the main program) is finished from what remains: the directory of the signed uninstaller
// that was started becomes the registered installation directory again, when it holds the 7-Zip
// library that a relaunch needs and is no protected folder.
bool AdoptSignedUninstallerDirectory(std::wstring* dir) {
    const std::wstring program = Paths::ModulePath();
    const std::wstring own = Paths::ModuleDirectory();
    const std::wstring name = Paths::FileName(program);
    if (!SamePath(name, Product::kUninstaller) && !SamePath(name, Product::kOldUninstaller)) return false;
    if (!Paths::FileExists(Paths::Join(own, kSevenZipSource)) || IsProtectedDirectory(own) ||
        !VerifyFileSignature(program.c_str()))
        return false;
    if (!Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, Product::kInstallDirValue, own)) return false;
    Log(L"relaunch: installation directory not registered, taken from the signed uninstaller: %s", own.c_str());
    *dir = own;
    return true;
}

bool CopyOver(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE); }

// The system's error for a failed copy; 0 when the copy is in place.
DWORD CopyError(const std::wstring& from, const std::wstring& to) { return CopyOver(from, to) ? 0 : GetLastError(); }

// The first start ends here: the run summary says why (its reader may have no log to look at).
int FirstStartFailed(const std::wstring& reason) {
    RunReport().SetReason(L"first_start: " + reason);
    return 0;
}

std::wstring WithError(const wchar_t* what, DWORD error) { return what + std::to_wstring(error); }

// Removes what the relaunch put into its folder, at the latest on destruction, unless the started copy
// took it over. A failure removes it before it is logged: on a full temporary drive the log line needs
// the room that the partial copy took.
class TempDirectoryOwner {
public:
    explicit TempDirectoryOwner(std::wstring dir) : m_dir(std::move(dir)) {}
    ~TempDirectoryOwner() { RemoveNow(); }
    TempDirectoryOwner(const TempDirectoryOwner&) = delete;
    TempDirectoryOwner& operator=(const TempDirectoryOwner&) = delete;
    void RemoveNow() {
        if (!m_dir.empty()) RemoveRelaunchFolder(m_dir);
        m_dir.clear();
    }
    void Release() { m_dir.clear(); }

private:
    std::wstring m_dir;
};

// "/READYUNINSTALL" and "/CHK" belong to the relaunch: it appends its own, never the caller's.
bool IsRelaunchSwitch(const std::wstring& argument) {
    std::wstring key = argument.substr(0, argument.find(L'='));
    size_t begin = key.find_first_not_of(L" \t\r\n"), end = key.find_last_not_of(L" \t\r\n");
    key = begin == std::wstring::npos ? std::wstring() : key.substr(begin, end - begin + 1);
    return lstrcmpiW(key.c_str(), L"/READYUNINSTALL") == 0 || lstrcmpiW(key.c_str(), L"/CHK") == 0;
}

std::wstring ParentProcessPath() {
    const DWORD parentId = ParentProcessId();
    if (parentId == static_cast<DWORD>(-1)) return std::wstring();
    ScopedHandle parent(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, parentId));
    if (!parent.IsValid()) return std::wstring();
    wchar_t path[1024] = {};
    DWORD size = 1024;
    if (!QueryFullProcessImageNameW(parent.Get(), 0, path, &size)) return std::wstring();
    std::wstring result(path, size);
    if (result.find(L'~') != std::wstring::npos) {
        wchar_t longPath[1024] = {};
        DWORD n = GetLongPathNameW(result.c_str(), longPath, 1024);
        if (n > 0 && n < 1024) result = longPath;
    }
    return result;
}

std::wstring WindowsVersionText() {
    NtVersionNumbers version;
    if (!GetNtVersionNumbers(&version)) return std::wstring();
    wchar_t text[32];
    _snwprintf(text, 32, L"%d.%d", static_cast<int>(version.major), static_cast<int>(version.minor));
    text[31] = L'\0';
    return text;
}

}  // namespace

std::wstring ParentNameWithoutExtension(const std::wstring& parentPath) {
    size_t slash = parentPath.find_last_of(L'\\');
    if (slash == std::wstring::npos) return std::wstring();
    std::wstring name = parentPath.substr(slash + 1);
    size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(0, dot);
}

std::wstring QuoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    // Backslashes only escape when a quote follows: double those before a quote (and before the closing
    // quote), escape the quote itself.
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring BuildChildCommandLine(const std::vector<std::wstring>& arguments, bool silent, const std::wstring& token) {
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (IsRelaunchSwitch(argument)) continue;
        if (!line.empty()) line += L' ';
        line += QuoteArgument(argument);
    }
    line += L"  /READYUNINSTALL";
    if (silent) line += L"  /CHK=" + QuoteArgument(token);
    return line;
}

int RelaunchFromTempCopy(const std::vector<std::wstring>& arguments, ScopedHandle* copyProcess) {
    std::wstring registered;
    if (!ReadOrRepairInstallDirectory(&registered) && !AdoptSignedUninstallerDirectory(&registered)) {
        Log(L"relaunch: installation directory not registered and no %s beside the uninstaller, exit",
            Product::kMainProgram);
        return FirstStartFailed(L"installation directory not registered");
    }
    const std::optional<CInstallDirectory> proven = CInstallDirectory::Prove(registered, Paths::ModuleDirectory());
    if (!proven) {
        Log(L"relaunch: installation directory is not the product's, refused: %s",
            Paths::CanonicalPath(registered).c_str());
        return FirstStartFailed(L"installation directory is not the product's");
    }
    const std::wstring& installDir = proven->Path();

    std::wstring tempDir = CreateRelaunchFolder();
    if (tempDir.empty()) return FirstStartFailed(WithError(L"temporary directory not made, error ", GetLastError()));
    // Every failure from here on removes what was put into the folder, before it logs.
    TempDirectoryOwner owner(tempDir);

    // A command line the system would cut loses the switches at its end: the copy would start without
    // "/READYUNINSTALL" and uninstall nothing.
    std::wstring copy = Paths::Join(tempDir, Product::kUninstaller);
    bool silent = CommandLine()->IsSilent();
    std::wstring line = BuildChildCommandLine(arguments, silent, silent ? MakeCallerToken() : std::wstring());
    if (!FitsProcessCommandLine(copy, line)) {
        owner.RemoveNow();
        Log(L"relaunch: the copy's command line is %u characters, longer than the system passes on, refused",
            static_cast<unsigned>(line.size()));
        return FirstStartFailed(L"command line too long");
    }

    std::wstring uninstaller = Paths::Join(installDir, Product::kUninstaller);
    if (!Paths::FileExists(uninstaller)) uninstaller = Paths::Join(installDir, Product::kOldUninstaller);
    if (DWORD error = CopyError(uninstaller, copy)) {
        owner.RemoveNow();
        Log(L"relaunch: copy of %s failed, error = %lu", uninstaller.c_str(), error);
        return FirstStartFailed(WithError(L"copy failed, error ", error));
    }

    std::wstring netLib = Paths::Join(installDir, L"wallpaperhelper\\VarUZ.dll");
    if (!Paths::FileExists(netLib)) netLib = Paths::Join(installDir, L"OrbVarUZ.dll");
    if (!CopyOver(netLib, Paths::Join(tempDir, RelaunchCopy::kNetworkLibrary)))
        Log(L"relaunch: no network library copied (%s), the run goes on without it", netLib.c_str());

    const std::wstring sevenZip = Paths::Join(installDir, kSevenZipSource);
    if (DWORD error = CopyError(sevenZip, Paths::Join(tempDir, RelaunchCopy::kArchiveLibrary))) {
        owner.RemoveNow();
        Log(L"relaunch: copy of %s failed, error = %lu", sevenZip.c_str(), error);
        return FirstStartFailed(WithError(L"copy failed, error ", error));
    }

    std::wstring parent = ParentProcessPath();
    Log(L"parent process path= %s", parent.c_str());
    std::wstring ex1 = ParentNameWithoutExtension(parent);
    std::wstring ex2 = WindowsVersionText();
    // Synchronous: this process ends right after the relaunch.
    if (CStatistic* statistics = Statistics())
        statistics->Report(L"uninstall_from", (L"&ex1=" + ex1 + L"&ex2=" + ex2).c_str(), 1);

    // The basic library keeps its place below the folder: "Utils\ZYRBasic.dll" in both.
    const std::wstring basicCopy = Paths::Join(tempDir, RelaunchCopy::kBasicLibrary);
    CreateDirectoryW(Paths::ParentDirectory(basicCopy).c_str(), nullptr);
    CopyOver(Paths::Join(installDir, RelaunchCopy::kBasicLibrary), basicCopy);

    if (!VerifyFileSignature(copy.c_str())) {
        owner.RemoveNow();
        Log(L"relaunch: the copy fails signature verification: %s", copy.c_str());
        return FirstStartFailed(L"the copy fails signature verification");
    }
    std::wstring quoted = L"\"" + copy + L"\"";
    SHELLEXECUTEINFOW info = {sizeof(info)};
    info.fMask = SEE_MASK_FLAG_NO_UI | (copyProcess ? SEE_MASK_NOCLOSEPROCESS : 0);
    info.lpVerb = L"open";
    info.lpFile = quoted.c_str();
    info.lpParameters = line.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        const DWORD error = GetLastError();
        owner.RemoveNow();
        Log(L"relaunch: the copy cannot be started, error = %lu", error);
        return FirstStartFailed(WithError(L"the copy cannot be started, error ", error));
    }
    owner.Release();  // the copy owns its folder now and removes it at its end
    if (copyProcess) copyProcess->Reset(info.hProcess);
    return 1;
}
