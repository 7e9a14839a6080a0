#include "engine/programs/kill_target.h"

#include <windows.h>

#include "base/paths.h"
#include "base/signature.h"
#include "config/root_dir_list.h"

bool IsBelowDirectory(const std::wstring& imagePath, const std::wstring& directory) {
    const std::wstring dir = Paths::WithoutTrailingSeparators(directory);
    if (dir.empty() || imagePath.size() <= dir.size() + 1) return false;
    if (imagePath[dir.size()] != L'\\' && imagePath[dir.size()] != L'/') return false;
    return CompareStringOrdinal(imagePath.c_str(), static_cast<int>(dir.size()), dir.c_str(),
                                static_cast<int>(dir.size()), TRUE) == CSTR_EQUAL;
}

CProductPrograms::CProductPrograms(const std::wstring& directory, const IUninstallRootDirList* rootList)
    : m_directory(Paths::CanonicalPath(directory)), m_rootList(rootList) {}

bool CProductPrograms::IsInside(const std::wstring& image) const { return IsBelowDirectory(image, m_directory); }

bool CProductPrograms::IsProductImage(const std::wstring& image) const {
    if (m_rootList && IsInside(image)) {
        const std::wstring below = image.substr(Paths::WithoutTrailingSeparators(m_directory).size() + 1);
        const std::wstring topEntry = below.substr(0, below.find_first_of(L"\\/"));
        if (m_rootList->Contains(topEntry.c_str())) return true;
    }
    return VerifyFileSignature(image.c_str());
}
