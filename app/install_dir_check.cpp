#include "app/install_dir_check.h"

#include <windows.h>

#include "base/paths.h"
#include "base/product.h"
#include "base/signature.h"
#include "base/text.h"
#include "engine/removal/removal_guard.h"

namespace {

// The programs an installation of the product carries; any one of them, signed, marks the directory.
constexpr const wchar_t* kProductPrograms[] = {Product::kUninstaller, Product::kOldUninstaller, Product::kMainProgram,
                                               L"vorizar.exe",        L"Orbwpsrv.exe",          L"Orbwpapp.exe"};

bool SameDirectory(const std::wstring& a, const std::wstring& b) {
    return SamePath(Paths::CanonicalPath(a), Paths::CanonicalPath(b));
}

bool HoldsSignedProductProgram(const std::wstring& dir) {
    for (const wchar_t* program : kProductPrograms) {
        const std::wstring path = Paths::Join(dir, program);
        if (Paths::FileExists(path) && VerifyFileSignature(path.c_str())) return true;
    }
    return false;
}

}  // namespace

bool IsProductInstallDirectory(const std::wstring& installDir, const std::wstring& firstStartDir) {
    if (installDir.empty() || !Paths::DirectoryExists(installDir) || IsProtectedDirectory(installDir)) return false;
    if (!firstStartDir.empty() && SameDirectory(installDir, firstStartDir)) return true;
    return HoldsSignedProductProgram(installDir);
}
