#include "engine/removal/install_directory.h"

#include <windows.h>

#include "base/entry_handle.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/scoped.h"
#include "base/signature.h"
#include "base/text.h"
#include "engine/removal/removal_guard.h"

namespace {

// The programs an installation of the product carries; any one of them, signed, marks the directory.
constexpr const wchar_t* kProductPrograms[] = {Product::kUninstaller, Product::kOldUninstaller, Product::kMainProgram,
                                               L"vorizar.exe",        L"Orbwpsrv.exe",          L"Orbwpapp.exe"};

// The directory at `path` itself (a link is opened as the link, not followed); invalid when none opens.
ScopedHandle OpenDirectory(const std::wstring& path) {
    return ScopedHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool IsDirectory(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info = {};
    return GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Where the open directory really is, without the "\\?\" prefix; empty when unknown or not on a drive.
std::wstring FinalPathOf(HANDLE handle) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH * 2, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= MAX_PATH * 2) return std::wstring();
    std::wstring path(buffer, n);
    if (path.compare(0, 4, L"\\\\?\\") == 0) path.erase(0, 4);
    if (path.size() < 3 || !iswalpha(path[0]) || path[1] != L':') return std::wstring();
    return Paths::WithoutTrailingSeparators(path);
}

// True when both handles are the same directory: the same volume and the same id on it.
bool SameDirectory(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first = {}, second = {};
    ULONGLONG firstId = 0, secondId = 0;
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) && FileIdOf(a, &firstId) &&
           FileIdOf(b, &secondId) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && firstId == secondId;
}

bool IsFirstStartDirectory(HANDLE directory, const std::wstring& firstStartDir) {
    if (firstStartDir.empty()) return false;
    ScopedHandle firstStart(CreateFileW(firstStartDir.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return firstStart.IsValid() && SameDirectory(directory, firstStart.Get());
}

bool HoldsSignedProductProgram(const std::wstring& dir) {
    for (const wchar_t* program : kProductPrograms) {
        const std::wstring path = Paths::Join(dir, program);
        if (Paths::FileExists(path) && VerifyFileSignature(path.c_str())) return true;
    }
    return false;
}

std::optional<CInstallDirectory> Refuse(CInstallDirectory::Refusal why, CInstallDirectory::Refusal* refusal) {
    if (refusal) *refusal = why;
    return std::nullopt;
}

}  // namespace

std::optional<CInstallDirectory> CInstallDirectory::Prove(const std::wstring& candidate,
                                                          const std::wstring& firstStartDir, Refusal* refusal) {
    const std::wstring full = Paths::CanonicalPath(candidate);
    // Relative, drive-relative ("C:"), share and device paths name no directory start-up can prove.
    if (full.size() < 3 || !iswalpha(full[0]) || full[1] != L':' || full[2] != L'\\')
        return Refuse(Refusal::kMissing, refusal);
    if (full.size() == 3) return Refuse(Refusal::kProtected, refusal);  // a drive root
    ScopedHandle directory = OpenDirectory(full);
    if (!directory.IsValid() || !IsDirectory(directory.Get())) return Refuse(Refusal::kMissing, refusal);
    if (IsReparsePoint(directory.Get())) return Refuse(Refusal::kLink, refusal);
    // A link on the way would make every later path below the directory lead somewhere else.
    std::wstring path = FinalPathOf(directory.Get());
    if (path.empty() || !SamePath(path, full)) return Refuse(Refusal::kLink, refusal);
    if (IsProtectedDirectory(path)) return Refuse(Refusal::kProtected, refusal);
    if (!IsFirstStartDirectory(directory.Get(), firstStartDir) && !HoldsSignedProductProgram(path))
        return Refuse(Refusal::kNotProduct, refusal);
    return CInstallDirectory(std::move(path));
}
