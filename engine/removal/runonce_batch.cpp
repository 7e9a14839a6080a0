#include "engine/removal/runonce_batch.h"

#include <windows.h>
#include <sddl.h>
#include <shlwapi.h>

#include <vector>

#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/text.h"
#include "engine/removal/aside_move.h"
#include "engine/removal/file_remover.h"
#include "engine/removal/run_report.h"

namespace {

// Full control for the system and administrators, read and run for users; nothing inherited.
constexpr wchar_t kBatchSecurity[] = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FRFX;;;BU)";

std::wstring WindowsTempDirectory() {
    wchar_t windows[MAX_PATH] = {};
    if (!GetWindowsDirectoryW(windows, MAX_PATH)) return std::wstring();
    return Paths::Join(windows, L"Temp");
}

// The path itself, or its short form when only that fits the code page.
bool BatchPathText(const std::wstring& path, std::string* text) {
    if (WideToAnsiExact(path, text)) return true;
    wchar_t shortPath[MAX_PATH] = {};
    DWORD n = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    return n > 0 && n < MAX_PATH && WideToAnsiExact(shortPath, text);
}

}  // namespace

bool CRunOnceBatch::WriteLine(const char* format, const std::wstring& path) {
    if (!Append(format, path)) {
        m_incomplete = true;
        if (path != m_path) RunReport().Failed(path);
        return false;
    }
    if (path != m_path) m_entries.push_back(path);
    return true;
}

void CRunOnceBatch::Covers(const std::vector<std::wstring>& entries) {
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
}

bool CRunOnceBatch::Append(const char* format, const std::wstring& path) {
    std::string text, line;
    if (!BatchPathText(path, &text) || !FormatRunOnceLine(format, text, kMaxLine, &line)) {
        Log(L"runonce bat cannot hold %s", path.c_str());
        return false;
    }
    if (!Create()) return false;
    DWORD written = 0;
    if (WriteFile(m_file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
        written == static_cast<DWORD>(line.size()))
        return true;
    Log(L"write runonce bat %s failed, error=%d", m_path.c_str(), static_cast<int>(GetLastError()));
    return false;
}

bool CRunOnceBatch::Create() {
    if (m_file.IsValid()) return true;
    if (m_createFailed) return false;
    m_createFailed = true;

    std::wstring dir = WindowsTempDirectory();
    wchar_t name[MAX_PATH] = {};
    if (dir.empty() || !GetTempFileNameW(dir.c_str(), L"zyr", 0, name)) {
        Log(L"create runonce bat in %s failed, error=%d", dir.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    DeleteFileW(name);
    PathRenameExtensionW(name, L".bat");
    DeleteFileW(name);

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kBatchSecurity, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    SECURITY_ATTRIBUTES security = {sizeof(security), descriptor, FALSE};
    // CREATE_NEW: a file of that name that reappeared since is someone else's and is never used.
    m_file.Reset(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD error = GetLastError();
    LocalFree(descriptor);
    if (!m_file.IsValid()) {
        Log(L"create runonce bat %s failed, error=%d", name, static_cast<int>(error));
        return false;
    }
    m_path = name;
    m_createFailed = false;
    return true;
}

bool CRunOnceBatch::Finish() {
    if (!m_file.IsValid()) return !m_incomplete;
    WriteLine(RunOnceLine::kDeleteFile, m_path);
    Log(L"write to runonce bat: %s", m_path.c_str());
    bool flushed = FlushFileBuffers(m_file.Get()) != FALSE;
    m_file.Reset();
    // A batch that misses a line is never run: it would run, as administrator, something other than
    // what was meant.
    if (m_incomplete || !flushed) {
        DeleteFileW(m_path.c_str());
        Log(L"runonce bat %s is incomplete: deleted, not written to registry", m_path.c_str());
        for (const std::wstring& entry : m_entries) RunReport().Failed(entry);
        return false;
    }
    std::wstring name = Paths::FileName(m_path);
    if (name.empty()) return false;
    if (!Registry::WriteString(HKEY_LOCAL_MACHINE, Product::kRunOnceKey, name, m_path)) {
        DeleteFileW(m_path.c_str());
        Log(L"write runonce bat to registry failed: %s deleted", m_path.c_str());
        for (const std::wstring& entry : m_entries) RunReport().Failed(entry);
        return false;
    }
    Log(L"write runonce bat to registry");
    for (const std::wstring& entry : m_entries) RunReport().Scheduled(entry);
    return true;
}

namespace {

// Schedules `path` for the restart; when Windows refuses, the batch gets `line` for it instead. The
// entries `carried` inside it share its fate in the report.
void ScheduleOrWrite(const std::wstring& path, const char* line, const RestartScheduler& schedule, CRunOnceBatch& batch,
                     const std::vector<std::wstring>& carried = {}) {
    if (schedule(path)) {
        Log(L"write %s to pending success", path.c_str());
        for (const std::wstring& entry : carried) RunReport().Scheduled(entry);
        return;
    }
    if (batch.WriteLine(line, path)) batch.Covers(carried);
    Log(L"write to runonce bat: %s", path.c_str());
}

// An entry of the list can go before this step: its deletion waited for another program's handle, or
// a later pass took it. It went by this run's doing and is reported so.
bool ReportedGone(const std::wstring& entry) {
    if (Paths::Exists(entry)) return false;
    RunReport().Removed(entry);
    return true;
}

}  // namespace

bool WriteRunOnceBatch(UndeletableList& list, const CInstallDirectory& installDir, const RestartScheduler& schedule) {
    CRunOnceBatch batch;
    std::vector<std::wstring> directories;
    for (const std::wstring& entry : list) {
        if (ReportedGone(entry)) continue;
        if (Paths::DirectoryExists(entry)) {
            directories.push_back(entry);
            continue;
        }
        std::wstring newPath;
        if (CutToTemp(entry, &newPath)) {
            Log(L"cut %s to %s success", entry.c_str(), newPath.c_str());
            ScheduleOrWrite(newPath, RunOnceLine::kDeleteFile, schedule, batch);
        } else {
            Log(L"cut %s to temp failed, delete by pending", entry.c_str());
            DeleteFileOrSchedule(entry);
        }
    }
    list.clear();

    // A directory is moved aside only when it holds no link and nothing scheduled at its own path
    // (CutToTemp refuses both), so the batch's "rd /s" never reaches outside it; otherwise it is
    // scheduled as a whole where it is, after the entries inside it.
    for (const std::wstring& directory : directories) {
        if (ReportedGone(directory) || DeleteFileOrDirectory(directory)) continue;
        std::wstring newPath;
        std::vector<std::wstring> carried;
        if (CutToTemp(directory, &newPath, &carried)) {
            Log(L"cut %s to %s success", directory.c_str(), newPath.c_str());
            ScheduleOrWrite(newPath, RunOnceLine::kRemoveTree, schedule, batch, carried);
        } else {
            Log(L"cut %s to temp failed,delete by pending", directory.c_str());
            DeleteFileOrSchedule(directory);
        }
    }

    // The aside folders this run made go once they are empty; a share has none. Their removal is the
    // uninstaller's own: what they held is scheduled by name.
    for (const std::wstring& asideDir : AsideFoldersMadeByThisRun()) {
        RunReport().AddOwnEntry(asideDir);
        ScheduleOrWrite(asideDir, RunOnceLine::kRemoveEmptyDir, schedule, batch);
    }

    batch.Finish();
    RemoveDirectoryW(installDir.Path().c_str());
    return true;
}
