#include "engine/removal/install_dir_removal.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/signature.h"
#include "base/text.h"
#include "config/root_dir_list.h"
#include "engine/removal/dir_walk.h"
#include "engine/removal/file_remover.h"
#include "engine/removal/removal_delete.h"
#include "engine/removal/removal_guard.h"
#include "engine/removal/run_report.h"

namespace {

// The removal's paths below the directory are built in MAX_PATH buffers.
bool IsUsableInstallDir(const std::wstring& directory) { return directory.size() < MAX_PATH; }

// A top-level entry belongs to the product when the list names it or it is a file signed by one of
// the maker's publishers.
bool IsProductEntry(const DirEntry& entry, const IUninstallRootDirList* rootList) {
    if (rootList && rootList->Contains(entry.name.c_str())) return true;
    return !entry.IsDirectory() && VerifyFileSignature(entry.path.c_str());
}

bool BelongsToProduct(const DirEntry& entry, const IUninstallRootDirList* rootList) {
    if (IsProductEntry(entry, rootList)) return true;
    Log(L"File NOT exists in xml: %s", entry.name.c_str());
    return false;
}

// What a new start needs to recognise the folder as the installation and relaunch from it (the
// uninstaller, the main program and "Utils" with its 7z.dll) goes last: a run killed on the way
// leaves a folder that the next start finishes.
bool IdentifiesInstallation(const ListedEntry& entry) {
    if (entry.IsDirectory()) return SamePath(entry.name, L"Utils");
    return SamePath(entry.name, Product::kMainProgram) || SamePath(entry.name, Product::kUninstaller);
}

int CountFilesBelow(const CEntryDirectory& directory) {
    int count = 0;
    ForEachEntry(directory, [&count](const DirEntry& entry) {
        if (!entry.IsRealDirectory()) {
            if (!entry.IsDirectory()) ++count;
            return;
        }
        CEntryDirectory sub;
        if (sub.OpenChild(entry.directory, entry.name) == EntryOpen::Itself && !sub.IsReparsePoint())
            count += CountFilesBelow(sub);
    });
    return count;
}

void ReportLeftoversBelow(const CEntryDirectory& directory) {
    ForEachEntry(directory, [](const DirEntry& entry) {
        if (RunReport().LeavesAlone(entry.path)) return;
        if (entry.IsRealDirectory()) {
            CEntryDirectory sub;
            std::vector<ListedEntry> inside;
            if (sub.OpenChild(entry.directory, entry.name) == EntryOpen::Itself && !sub.IsReparsePoint() &&
                sub.List(&inside) && !inside.empty()) {
                ReportLeftoversBelow(sub);
                return;
            }
        }
        if (RunReport().Names(entry.path)) return;
        Log(L"left in the installation: %s", entry.path.c_str());
        RunReport().Failed(entry.path);
    });
}

}  // namespace

bool CountInstallDirFiles(const CInstallDirectory& installDir, const IUninstallRootDirList* rootList, int* count) {
    const std::wstring& directory = installDir.Path();
    if (!count || !IsUsableInstallDir(directory)) return false;
    CEntryDirectory root;
    if (!root.OpenPath(directory)) return false;
    int total = 0;
    ForEachEntry(root, [&](const DirEntry& entry) {
        if (!BelongsToProduct(entry, rootList)) return;
        if (!entry.IsRealDirectory()) {
            if (!entry.IsDirectory()) ++total;
            return;
        }
        CEntryDirectory sub;
        if (sub.OpenChild(root, entry.name) == EntryOpen::Itself && !sub.IsReparsePoint())
            total += CountFilesBelow(sub);
    });
    *count = total;
    return true;
}

void DeleteInstallDirFiles(const CInstallDirectory& installDir, const IUninstallRootDirList* rootList,
                           UndeletableList& list, const FileProgress& perFile) {
    const std::wstring& directory = installDir.Path();
    if (!IsUsableInstallDir(directory)) return;
    CEntryDirectory root;
    if (root.OpenPath(directory)) {
        auto removeEntry = [&](const DirEntry& entry) {
            if (!BelongsToProduct(entry, rootList)) {
                RunReport().LeftAlone(entry.path);
                return;
            }
            if (entry.IsRealDirectory()) {
                CEntryDirectory sub;
                switch (sub.OpenChild(root, entry.name)) {
                    case EntryOpen::Itself:
                        if (!sub.IsReparsePoint()) {
                            CollectTreeBelow(sub, list, perFile);
                            return;
                        }
                        sub.Close();
                        break;  // a link made since the listing: removed below as one
                    case EntryOpen::Elsewhere:
                        LeaveLink(entry.path, ERROR_CANT_ACCESS_FILE);
                        return;
                    case EntryOpen::Failed:
                        if (Paths::Exists(entry.path)) list.push_back(entry.path);
                        return;
                    case EntryOpen::Missing:
                        return;
                }
            }
            // A file, or a link with a product name: removed itself, or left with what it points at.
            switch (RemoveEntry(root, entry.name, entry.path)) {
                case Removal::Removed:
                    if (!entry.IsDirectory()) Log(L"DeleteFile:%s suceesss", entry.path.c_str());
                    // Deleted once another program lets it go: the last step sees what became of it.
                    if (Paths::Exists(entry.path)) {
                        list.push_back(entry.path);
                        break;
                    }
                    RunReport().Removed(entry.path);
                    if (entry.IsDirectory()) break;
                    Log(L"Delete File: %s", entry.path.c_str());
                    if (perFile) perFile();
                    break;
                case Removal::Failed:
                    if (entry.IsLink())
                        LeaveLink(entry.path, static_cast<int>(GetLastError()));
                    else if (Paths::Exists(entry.path))
                        list.push_back(entry.path);
                    break;
                case Removal::Missing:
                case Removal::LinkLeft:
                    break;
            }
        };
        std::vector<ListedEntry> last;
        ForEachEntry(root, [&](const DirEntry& entry) {
            ListedEntry listed{entry.name, entry.attributes};
            if (IdentifiesInstallation(listed))
                last.push_back(listed);
            else
                removeEntry(entry);
        });
        std::stable_partition(last.begin(), last.end(), [](const ListedEntry& entry) { return entry.IsDirectory(); });
        for (const ListedEntry& entry : last)
            removeEntry(DirEntry{root, entry.name, Paths::Join(directory, entry.name), entry.attributes});
        root.Close();
    }
    bool removed = RemoveDirectoryW(directory.c_str()) != FALSE;
    Log(L"remove directory %s %s", directory.c_str(), removed ? L"suceess" : L"failed.");
}

void ReportInstallDirLeftovers(const CInstallDirectory& installDir) {
    const std::wstring& directory = installDir.Path();
    if (!IsUsableInstallDir(directory) || RunReport().LeavesAlone(directory)) return;
    CEntryDirectory root;
    if (root.OpenPath(directory)) ReportLeftoversBelow(root);
}

void DeleteInstallDirFilesByExtension(const CInstallDirectory& directory, const IUninstallRootDirList* rootList,
                                      const std::wstring& extension) {
    DeleteByExtensionOrSchedule(directory.Path(), extension,
                                [rootList](const DirEntry& entry) { return IsProductEntry(entry, rootList); });
}

void DeleteRegistryListedFiles(const CInstallDirectory& installDir, const std::wstring& subKey, UndeletableList& list) {
    const std::wstring& directory = installDir.Path();
    for (const std::wstring& name : Registry::ValueNames(HKEY_LOCAL_MACHINE, subKey, MAX_PATH - 1)) {
        if (name.empty()) continue;  // the key's default value names nothing
        std::wstring path = JoinInside(directory, name);
        // A name below a link would reach outside the directory although its text stays inside.
        if (path.empty() || PassesThroughLink(directory, path)) {
            Log(L"refuse file list entry %s", name.c_str());
            RunReport().LeftAlone(path.empty() ? name : path);
            continue;
        }
        if (Paths::DirectoryExists(path))
            DeleteTreeCollect(path, list);
        else if (Paths::Exists(path))
            DeleteOrCollect(path, list);
    }
}
