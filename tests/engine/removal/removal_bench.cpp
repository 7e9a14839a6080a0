// Removal benchmark: the engine's removal of an installation directory (count, then delete with the
// root-directory filter, per-file progress and log lines) against a bare FindFirstFileW / DeleteFileW /
// RemoveDirectoryW loop, on two identical trees made in the same run. Run by scripts/bench-removal.sh.
#include <windows.h>
#include <objbase.h>
#include <stdio.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "base/scoped.h"
#include "config/root_dir_list.h"
#include "engine/removal/file_remover.h"
#include "engine/removal/install_dir_removal.h"
#include "engine/removal/install_directory.h"
#include "engine/removal/removal_types.h"

namespace {

constexpr int kTopDirs = 20;
constexpr int kSubDirsPerTop = 24;  // 20 + 20 * 24 = 500 directories
constexpr int kFilesPerDir = 20;    // 500 * 20 = 10,000 files

bool MakeFile(const std::wstring& path) {
    ScopedHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.IsValid() && WriteFile(file.Get(), "korvel", 6, &written, nullptr);
}

bool MakeFilledDir(const std::wstring& dir) {
    if (!CreateDirectoryW(dir.c_str(), nullptr)) return false;
    for (int i = 0; i < kFilesPerDir; ++i)
        if (!MakeFile(dir + L"\\file" + std::to_wstring(i) + L".dat")) return false;
    return true;
}

// One slice of the tree: a directory holding the top-level directory "part<top>" with its sub-directories.
bool MakeSlice(const std::wstring& root, int top) {
    if (!CreateDirectoryW(root.c_str(), nullptr)) return false;
    std::wstring topDir = root + L"\\part" + std::to_wstring(top);
    if (!MakeFilledDir(topDir)) return false;
    for (int sub = 0; sub < kSubDirsPerTop; ++sub)
        if (!MakeFilledDir(topDir + L"\\sub" + std::to_wstring(sub))) return false;
    return true;
}

bool WriteRootList(const std::wstring& path) {
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<RootDirFiles><Dir>";
    for (int top = 0; top < kTopDirs; ++top) xml += L"<Item Name=\"part" + std::to_wstring(top) + L"\"/>";
    xml += L"</Dir><File/></RootDirFiles>\r\n";
    ScopedHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.IsValid() && WriteFile(file.Get(), "\xFF\xFE", 2, &written, nullptr) &&
           WriteFile(file.Get(), xml.data(), static_cast<DWORD>(xml.size() * sizeof(wchar_t)), &written, nullptr);
}

void PlainRemove(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    ScopedFindHandle find(FindFirstFileW((dir + L"\\*").c_str(), &data));
    if (find.IsValid()) {
        do {
            if (!lstrcmpW(data.cFileName, L".") || !lstrcmpW(data.cFileName, L"..")) continue;
            std::wstring path = dir + L"\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                PlainRemove(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find.Get(), &data));
    }
    find.Reset();
    RemoveDirectoryW(dir.c_str());
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

struct Timing {
    double plain = 0, ours = 0, count = 0;
    int counted = 0, handled = 0, left = 0;
    bool allGone = true;
    std::vector<double> sliceRatios;
};

// One round: the tree is cut into its 20 top-level slices, each made twice (a plain copy and an
// installation directory holding it); the slices are then removed pair by pair, both sides back to
// back with the order alternating, so that a burst of load from elsewhere on the machine spoils a pair
// or two rather than one side of the round.
bool RunRound(const std::wstring& work, const IUninstallRootDirList& rootList, Timing* timing) {
    std::vector<std::wstring> plains;
    std::vector<CInstallDirectory> ours;
    for (int top = 0; top < kTopDirs; ++top) {
        plains.push_back(work + L"\\plain" + std::to_wstring(top));
        const std::wstring our = work + L"\\Korvelia" + std::to_wstring(top);
        if (!MakeSlice(plains.back(), top) || !MakeSlice(our, top)) return false;
        // Proven as start-up proves it (the uninstaller counts as started from it), outside the timing.
        std::optional<CInstallDirectory> proven = CInstallDirectory::Prove(our, our);
        if (!proven) return false;
        ours.push_back(std::move(*proven));
    }
    for (int top = 0; top < kTopDirs; ++top) {
        double plainSeconds = 0, oursSeconds = 0;
        auto timePlain = [&] {
            LARGE_INTEGER start = Now();
            PlainRemove(plains[top]);
            plainSeconds = Seconds(start, Now());
        };
        auto timeOurs = [&] {
            UndeletableList undeletable;
            int counted = 0;
            LARGE_INTEGER start = Now();
            CountInstallDirFiles(ours[top], &rootList, &counted);
            LARGE_INTEGER afterCount = Now();
            DeleteInstallDirFiles(ours[top], &rootList, undeletable, [timing] { ++timing->handled; });
            oursSeconds = Seconds(start, Now());
            timing->count += Seconds(start, afterCount);
            timing->counted += counted;
            timing->left += static_cast<int>(undeletable.size());
        };
        if (top % 2) {
            timeOurs();
            timePlain();
        } else {
            timePlain();
            timeOurs();
        }
        timing->plain += plainSeconds;
        timing->ours += oursSeconds;
        if (plainSeconds > 0) timing->sliceRatios.push_back(oursSeconds / plainSeconds);
        timing->allGone = timing->allGone && !Paths::Exists(plains[top]) && !Paths::Exists(ours[top].Path());
    }
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ScopedCom com;
    int rounds = argc > 1 ? _wtoi(argv[1]) : 3;
    if (rounds < 1) rounds = 1;
    std::wstring work = Paths::NewGuidTempName(Paths::TempDirectory());
    std::wstring listPath = work + L"\\rootdir.xml", logPath = work + L"\\korvel_uninst.log";
    CUninstallRootDirList rootList;
    if (work.empty() || !CreateDirectoryW(work.c_str(), nullptr) || !WriteRootList(listPath) ||
        !rootList.Load(listPath)) {
        fwprintf(stderr, L"could not prepare %ls\n", work.c_str());
        return 1;
    }
    Logger().Open(logPath);

    int files = kTopDirs * (1 + kSubDirsPerTop) * kFilesPerDir;
    wprintf(
        L"tree: %d directories, %d files; engine removal = count + filtered delete with per-file progress "
        L"and log lines\n",
        kTopDirs * (1 + kSubDirsPerTop), files);
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        Timing t;
        if (!RunRound(work, rootList, &t)) {
            fwprintf(stderr, L"could not build the trees under %ls\n", work.c_str());
            return 1;
        }
        wprintf(
            L"round %d: plain loop %.2f s, engine %.2f s (counting %.2f s; %d counted, %d handled, %d left; %ls)"
            L", median slice ratio %.2f\n",
            round + 1, t.plain, t.ours, t.count, t.counted, t.handled, t.left,
            t.allGone ? L"all gone" : L"ENTRIES LEFT", Median(t.sliceRatios));
        ratios.insert(ratios.end(), t.sliceRatios.begin(), t.sliceRatios.end());
    }

    // The per-file log line alone, as the removal writes it once per deleted file.
    std::wstring sample = work + L"\\Korvelia\\part0\\sub0\\file0.dat";
    LARGE_INTEGER logStart = Now();
    for (int i = 0; i < files; ++i) Log(L"DeleteFile:%s suceesss", sample.c_str());
    wprintf(L"the per-file log line alone: %.2f s for %d lines\n", Seconds(logStart, Now()), files);

    wprintf(L"ratio engine/plain (median of %d slice pairs in %d rounds): %.2f\n", static_cast<int>(ratios.size()),
            rounds, Median(ratios));
    RemoveTree(work);
    return 0;
}
