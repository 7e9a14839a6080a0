// The floor for removing a tree: a bare FindFirstFileW / DeleteFileW / RemoveDirectoryW loop as a whole
// process, with nothing checked, logged or reported. Run by scripts/bench-uninstall.sh beside the
// uninstaller on an identical tree.
//   bare_delete.exe <directory>
#include <windows.h>

#include <string>

#include "base/scoped.h"

namespace {

void RemoveBare(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    ScopedFindHandle find(FindFirstFileW((dir + L"\\*").c_str(), &data));
    if (find.IsValid()) {
        do {
            if (!lstrcmpW(data.cFileName, L".") || !lstrcmpW(data.cFileName, L"..")) continue;
            std::wstring path = dir + L"\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveBare(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find.Get(), &data));
    }
    find.Reset();
    RemoveDirectoryW(dir.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    RemoveBare(argv[1]);
    return GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES ? 0 : 1;
}
