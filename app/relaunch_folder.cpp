#include "app/relaunch_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/scoped.h"
#include "base/text.h"
#include "engine/removal/file_remover.h"
#include "engine/removal/restart_schedule.h"

namespace {

constexpr wchar_t kMarkerName[] = L"korvel_relaunch.lst";
// What the first start may copy into the folder, the running program first: while it cannot be
// deleted, the folder is in use.
constexpr const wchar_t* kCopiedEntries[] = {Product::kUninstaller, RelaunchCopy::kNetworkLibrary,
                                             RelaunchCopy::kArchiveLibrary, RelaunchCopy::kBasicLibrary};

// The marker's whole text: a title line, then the copied entries a line each. A file with anything else
// in it proves nothing.
const std::string& MarkerText() {
    static const std::string text = [] {
        std::string lines = "Korvelia uninstaller relaunch folder\r\n";
        for (const wchar_t* entry : kCopiedEntries) lines += WideToUtf8(entry) + "\r\n";
        return lines;
    }();
    return text;
}

bool WriteMarker(const std::wstring& dir) {
    const std::wstring marker = Paths::Join(dir, kMarkerName);
    ScopedHandle file(
        CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string& text = MarkerText();
    const DWORD bytes = static_cast<DWORD>(text.size());
    DWORD written = 0;
    return file.IsValid() && WriteFile(file.Get(), text.data(), bytes, &written, nullptr) && written == bytes;
}

// Read through the entry itself, never through a link, and only when it is a plain file of the marker's size.
bool HoldsMarker(const std::wstring& dir) {
    const std::wstring marker = Paths::Join(dir, kMarkerName);
    ScopedHandle file(CreateFileW(marker.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const std::string& text = MarkerText();
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.IsValid() || !GetFileInformationByHandle(file.Get(), &info)) return false;
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        info.nFileSizeHigh != 0 || info.nFileSizeLow != text.size())
        return false;
    std::string read(text.size(), '\0');
    DWORD got = 0;
    return ReadFile(file.Get(), read.data(), static_cast<DWORD>(read.size()), &got, nullptr) && got == read.size() &&
           read == text;
}

bool IsRealDirectory(const std::wstring& dir) {
    DWORD attributes = GetFileAttributesW(dir.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The folder and its "Utils" go only when empty: whatever else is in them is not ours.
void RemoveEmptyFolders(const std::wstring& dir, bool scheduleWhatStays) {
    const std::wstring utils = Paths::ParentDirectory(Paths::Join(dir, RelaunchCopy::kBasicLibrary));
    for (const std::wstring& folder : {utils, dir}) {
        if (!Paths::DirectoryExists(folder) || RemoveDirectoryW(folder.c_str())) continue;
        // A directory deletion at the restart takes the folder only if it is empty by then.
        if (scheduleWhatStays) ScheduleDeleteAtRestart(folder);
    }
}

// A folder left by an earlier run: deleted now or not at all. The marker stays while anything of ours
// does, so that the next run finishes the job.
void SweepFolder(const std::wstring& dir) {
    const std::wstring program = Paths::Join(dir, Product::kUninstaller);
    if (Paths::Exists(program) && !DeleteFileOrDirectory(program)) {
        Log(L"relaunch folder in use, kept: %s", dir.c_str());
        return;
    }
    bool allGone = true;
    for (const wchar_t* entry : kCopiedEntries) {
        const std::wstring path = Paths::Join(dir, entry);
        if (Paths::Exists(path)) allGone = DeleteFileOrDirectory(path) && allGone;
    }
    if (allGone) DeleteFileOrDirectory(Paths::Join(dir, kMarkerName));
    RemoveEmptyFolders(dir, false);
    Log(L"old relaunch folder %s: %s", Paths::Exists(dir) ? L"partly removed" : L"removed", dir.c_str());
}

}  // namespace

bool IsRelaunchDirectory(const std::wstring& dir) {
    std::wstring name = Paths::FileName(dir);
    if (name.size() != 42 || name.front() != L'{' || name.compare(37, 5, L"}.tmp") != 0) return false;
    std::wstring temp = Paths::TempDirectory();
    return SamePath(Paths::ParentDirectory(dir) + L"\\", temp);
}

std::wstring CreateRelaunchFolder() {
    std::wstring dir = Paths::NewGuidTempName(Paths::TempDirectory());
    // A name that appeared since it was chosen is someone else's: creation fails, nothing is replaced.
    const int created = dir.empty() ? ERROR_FILE_EXISTS : SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
    if (created != ERROR_SUCCESS) {
        Log(L"relaunch: temporary directory cannot be created, error = %lu", static_cast<DWORD>(created));
        SetLastError(created);
        return std::wstring();
    }
    if (!WriteMarker(dir)) {
        // Removed before the line is logged: on a full temporary drive the line needs that room.
        const DWORD error = GetLastError();
        DeleteFileW(Paths::Join(dir, kMarkerName).c_str());
        RemoveDirectoryW(dir.c_str());
        Log(L"relaunch: the marker of %s cannot be written, error = %lu", dir.c_str(), error);
        SetLastError(error);
        return std::wstring();
    }
    return dir;
}

bool IsOwnRelaunchFolder(const std::wstring& dir) {
    return IsRelaunchDirectory(dir) && IsRealDirectory(dir) && HoldsMarker(dir);
}

void RemoveRelaunchFolder(const std::wstring& dir) {
    if (!IsOwnRelaunchFolder(dir)) {
        Log(L"not a temporary copy, directory kept: %s", dir.c_str());
        return;
    }
    bool allGone = true;
    for (const wchar_t* entry : kCopiedEntries) {
        const std::wstring path = Paths::Join(dir, entry);
        if (Paths::Exists(path)) allGone = DeleteFileOrSchedule(path) && allGone;
    }
    const std::wstring marker = Paths::Join(dir, kMarkerName);
    if (allGone)
        DeleteFileOrDirectory(marker);
    else
        ScheduleDeleteAtRestart(marker);
    RemoveEmptyFolders(dir, true);
}

void SweepOldRelaunchFolders() {
    const std::wstring temp = Paths::TempDirectory();
    const std::wstring own = Paths::ModuleDirectory();
    std::vector<std::wstring> folders;  // listed whole first: removing while the listing runs may skip entries
    WIN32_FIND_DATAW data;
    ScopedFindHandle find(FindFirstFileW((temp + L"{*}.tmp").c_str(), &data));
    if (!find.IsValid()) return;
    do {
        const std::wstring dir = temp + data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !SamePath(dir, own)) folders.push_back(dir);
    } while (FindNextFileW(find.Get(), &data));
    find.Reset();
    for (const std::wstring& dir : folders)
        if (IsOwnRelaunchFolder(dir)) SweepFolder(dir);
}
