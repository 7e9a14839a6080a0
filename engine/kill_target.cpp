#include "engine/kill_target.h"

#include <windows.h>

#include "base/paths.h"

bool IsBelowDirectory(const std::wstring& imagePath, const std::wstring& directory) {
    const std::wstring dir = Paths::WithoutTrailingSeparators(directory);
    if (dir.empty() || imagePath.size() <= dir.size() + 1) return false;
    if (imagePath[dir.size()] != L'\\' && imagePath[dir.size()] != L'/') return false;
    return CompareStringOrdinal(imagePath.c_str(), static_cast<int>(dir.size()), dir.c_str(),
                                static_cast<int>(dir.size()), TRUE) == CSTR_EQUAL;
}
