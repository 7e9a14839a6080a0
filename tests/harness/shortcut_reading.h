#pragma once
#include <string>

namespace testing_support {

// What a shell link says about itself, read through the shell's own link object.
struct ShortcutFacts {
    std::wstring target, workingDir, iconPath;
    int iconIndex = -1;
};
// False when `path` does not load as a shell link. The calling thread must have COM.
bool ReadShortcut(const std::wstring& path, ShortcutFacts* facts);

}  // namespace testing_support
