#include "engine/removal/run_report.h"

#include <windows.h>

#include <cJSON.h>

#include "base/scoped.h"
#include "base/text.h"
#include "engine/removal/run_summary_text.h"

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// `text` as the JSON string value cJSON prints for it.
std::string JsonString(const std::wstring& text) {
    cJSON* item = cJSON_CreateString(Utf8(text).c_str());
    char* printed = item ? cJSON_PrintUnformatted(item) : nullptr;
    std::string json = printed ? printed : "\"\"";
    cJSON_free(printed);
    cJSON_Delete(item);
    return json;
}

// The text a JSON string value of the spool stands for.
std::wstring FromJsonString(const std::string& json) {
    cJSON* item = cJSON_Parse(json.c_str());
    std::wstring text = cJSON_IsString(item) ? Utf8ToWideText(item->valuestring) : std::wstring();
    cJSON_Delete(item);
    return text;
}

void AddList(cJSON* root, cJSON* counts, const char* name, const std::vector<std::wstring>& paths) {
    cJSON* array = cJSON_AddArrayToObject(root, name);
    for (const std::wstring& path : paths) cJSON_AddItemToArray(array, cJSON_CreateString(Utf8(path).c_str()));
    cJSON_AddNumberToObject(counts, name, static_cast<double>(paths.size()));
}

// True when `path` is `folder` or lies inside it (never for an empty folder).
bool IsWithin(const std::wstring& path, std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (folder.empty() || path.size() < folder.size()) return false;
    if (path.size() > folder.size() && path[folder.size()] != L'\\') return false;
    return SamePath(path.substr(0, folder.size()), folder);
}

// A summary of thousands of paths is a few megabytes; a larger file is not one of ours.
constexpr DWORD kMaxSummaryBytes = 64u << 20;
// The summary goes to its file in blocks of this size.
constexpr size_t kWriteBlock = 64 * 1024;

bool ReadWhole(HANDLE file, DWORD size, std::string* bytes) {
    bytes->assign(size, '\0');
    DWORD read = 0;
    return size == 0 || (ReadFile(file, bytes->data(), size, &read, nullptr) && read == size);
}

}  // namespace

void CRunReport::Add(std::vector<std::wstring>& list, const std::wstring& path) {
    _BaseModule::CAutoLocker guard(&m_lock);
    list.push_back(path);
}

void CRunReport::Removed(const std::wstring& path) {
    std::string json = JsonString(path);
    _BaseModule::CAutoLocker guard(&m_lock);
    m_removed.Add(json);
}
void CRunReport::Scheduled(const std::wstring& path) { Add(m_scheduled, path); }
void CRunReport::LeftAlone(const std::wstring& path) { Add(m_leftAlone, path); }
void CRunReport::Failed(const std::wstring& path) { Add(m_failed, path); }

bool CRunReport::Names(const std::wstring& path) const {
    _BaseModule::CAutoLocker guard(&m_lock);
    for (const std::vector<std::wstring>* list : {&m_scheduled, &m_leftAlone, &m_failed})
        for (const std::wstring& named : *list)
            if (SamePath(named, path)) return true;
    // Asked for what is left at the end of a run, a few paths: one pass over the spool each.
    bool named = false;
    m_removed.ForEach([&](const std::string& json) { named = named || SamePath(FromJsonString(json), path); });
    return named;
}

bool CRunReport::LeavesAlone(const std::wstring& path) const {
    _BaseModule::CAutoLocker guard(&m_lock);
    for (const std::wstring& kept : m_leftAlone)
        if (SamePath(kept, path) ||
            (path.size() > kept.size() && path[kept.size()] == L'\\' && SamePath(kept, path.substr(0, kept.size()))))
            return true;
    return false;
}

void CRunReport::Refused(const std::wstring& path) {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_refused = true;
    m_failed.push_back(path);
}

void CRunReport::SetCompleted() {
    _BaseModule::CAutoLocker guard(&m_lock);
    if (m_sequenceEnd != SequenceEnd::kEndedEarly) m_sequenceEnd = SequenceEnd::kCompleted;
}

void CRunReport::SetNotCompleted() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_sequenceEnd = SequenceEnd::kEndedEarly;
    m_runFailed = true;
}

void CRunReport::SetHandedOver() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_handedOver = true;
}

bool CRunReport::IsHandedOver() const {
    _BaseModule::CAutoLocker guard(&m_lock);
    return m_handedOver;
}

void CRunReport::SetReason(const std::wstring& reason) {
    _BaseModule::CAutoLocker guard(&m_lock);
    if (m_reason.empty()) m_reason = reason;
}

void CRunReport::SetUninstallStarted() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_uninstallStarted = true;
}

void CRunReport::SetFailed() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_runFailed = true;
}

void CRunReport::SetRestored() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_restored = true;
}

void CRunReport::SetOwnFolder(const std::wstring& folder) {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_ownFolder = folder;
}

void CRunReport::AddOwnEntry(const std::wstring& path) {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_ownEntries.push_back(path);
}

void CRunReport::MovedAside(const std::wstring& from, const std::wstring& to) {
    _BaseModule::CAutoLocker guard(&m_lock);
    if (IsOwnEntry(from)) m_ownEntries.push_back(to);
}

bool CRunReport::IsOwnEntry(const std::wstring& path) const {
    for (const std::wstring& own : m_ownEntries) {
        if (SamePath(path, own)) return true;
    }
    return false;
}

RunOutcome CRunReport::Outcome() const {
    _BaseModule::CAutoLocker guard(&m_lock);
    if (m_runFailed) return RunOutcome::kFailed;
    if (m_restored) return RunOutcome::kRestored;
    if (!m_uninstallStarted) return RunOutcome::kKept;
    if (m_sequenceEnd != SequenceEnd::kCompleted || m_refused) return RunOutcome::kFailed;
    for (const std::wstring& path : m_scheduled) {
        if (!IsWithin(path, m_ownFolder) && !IsOwnEntry(path)) return RunOutcome::kRestartNeeded;
    }
    return RunOutcome::kRemoved;
}

std::string CRunReport::ToJson(const std::wstring& road) const {
    std::string json;
    if (!WriteJson(road, [&json](const std::string& piece) {
            json += piece;
            return true;
        }))
        return std::string();
    return json;
}

bool CRunReport::WriteJson(const std::wstring& road, const std::function<bool(const std::string&)>& out) const {
    _BaseModule::CAutoLocker guard(&m_lock);
    cJSON* root = cJSON_CreateObject();
    if (!root) return false;
    cJSON_AddStringToObject(root, "road", Utf8(road).c_str());
    cJSON_AddBoolToObject(root, "completed", m_sequenceEnd == SequenceEnd::kCompleted && !m_refused);
    const RunOutcome outcome = Outcome();  // the section is re-entrant
    cJSON_AddStringToObject(root, "outcome", OutcomeName(outcome));
    cJSON_AddNumberToObject(root, "exit_code", OutcomeExitCode(outcome));
    cJSON* counts = cJSON_AddObjectToObject(root, "counts");
    cJSON_AddArrayToObject(root, "removed");  // filled from the spool below
    cJSON_AddNumberToObject(counts, "removed", static_cast<double>(m_removed.Count()));
    AddList(root, counts, "scheduled", m_scheduled);
    AddList(root, counts, "left_alone", m_leftAlone);
    AddList(root, counts, "failed", m_failed);
    if (!m_reason.empty()) cJSON_AddStringToObject(root, "reason", Utf8(m_reason).c_str());
    char* text = cJSON_PrintUnformatted(root);
    std::string frame = text ? text : "";
    cJSON_free(text);
    cJSON_Delete(root);
    // The removed array is the first one after the counts, which hold numbers alone.
    const size_t countsAt = frame.find("\"counts\":{");
    const size_t countsEnd = countsAt == std::string::npos ? countsAt : frame.find('}', countsAt);
    const std::string emptyRemoved = "\"removed\":[]";
    const size_t at = countsEnd == std::string::npos ? countsEnd : frame.find(emptyRemoved, countsEnd);
    if (at == std::string::npos) return false;
    const size_t split = at + emptyRemoved.size() - 1;
    if (!out(frame.substr(0, split))) return false;
    bool first = true, written = true;
    const bool whole = m_removed.ForEach([&](const std::string& json) {
        written = written && out(first ? json : "," + json);
        first = false;
    });
    return whole && written && out(frame.substr(split));
}

bool CRunReport::WriteTo(const std::wstring& file, const std::wstring& road) const {
    if (file.empty()) return false;
    // A name of this process's own: an existing file of any name is never opened for writing.
    std::wstring partial = file + L"." + std::to_wstring(GetCurrentProcessId()) + L".partial";
    {
        ScopedHandle out(
            CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.IsValid()) return false;
        std::string pending;
        auto flush = [&out, &pending] {
            DWORD written = 0;
            bool done = pending.empty() ||
                        (WriteFile(out.Get(), pending.data(), static_cast<DWORD>(pending.size()), &written, nullptr) &&
                         written == pending.size());
            pending.clear();
            return done;
        };
        bool whole = WriteJson(road, [&](const std::string& piece) {
            pending += piece;
            return pending.size() < kWriteBlock || flush();
        });
        if (!whole || !flush()) {
            out.Reset();
            DeleteFileW(partial.c_str());
            return false;
        }
    }
    // Without MOVEFILE_REPLACE_EXISTING: a file that appeared at the path meanwhile is somebody's.
    if (MoveFileExW(partial.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(partial.c_str());
    return false;
}

EarlierReport RemoveEarlierSummary(const std::wstring& file) {
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return EarlierReport::kNone;
    }
    ScopedHandle handle(CreateFileW(file.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    std::string text;
    if (!handle.IsValid() || !GetFileInformationByHandle(handle.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        info.nFileSizeHigh != 0 || info.nFileSizeLow > kMaxSummaryBytes ||
        !ReadWhole(handle.Get(), info.nFileSizeLow, &text) || !IsRunSummaryText(text))
        return EarlierReport::kForeign;
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (!SetFileInformationByHandle(handle.Get(), FileDispositionInfo, &disposition, sizeof(disposition)))
        return EarlierReport::kForeign;
    return EarlierReport::kRemoved;
}

CRunReport& RunReport() {
    static CRunReport report;
    return report;
}
