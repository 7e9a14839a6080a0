#include "engine/run_report.h"

#include <windows.h>

#include <cJSON.h>

#include "base/scoped.h"

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

void AddList(cJSON* root, cJSON* counts, const char* name, const std::vector<std::wstring>& paths) {
    cJSON* array = cJSON_AddArrayToObject(root, name);
    for (const std::wstring& path : paths) cJSON_AddItemToArray(array, cJSON_CreateString(Utf8(path).c_str()));
    cJSON_AddNumberToObject(counts, name, static_cast<double>(paths.size()));
}

}  // namespace

void CRunReport::Add(std::vector<std::wstring>& list, const std::wstring& path) {
    _BaseModule::CAutoLocker guard(&m_lock);
    list.push_back(path);
}

void CRunReport::Removed(const std::wstring& path) { Add(m_removed, path); }
void CRunReport::Scheduled(const std::wstring& path) { Add(m_scheduled, path); }
void CRunReport::LeftAlone(const std::wstring& path) { Add(m_leftAlone, path); }
void CRunReport::Failed(const std::wstring& path) { Add(m_failed, path); }

void CRunReport::SetCompleted() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_completed = true;
}

void CRunReport::SetNotCompleted() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_completed = false;
}

void CRunReport::SetHandedOver() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_handedOver = true;
}

bool CRunReport::IsHandedOver() const {
    _BaseModule::CAutoLocker guard(&m_lock);
    return m_handedOver;
}

std::string CRunReport::ToJson(const std::wstring& road) const {
    _BaseModule::CAutoLocker guard(&m_lock);
    cJSON* root = cJSON_CreateObject();
    if (!root) return std::string();
    cJSON_AddStringToObject(root, "road", Utf8(road).c_str());
    cJSON_AddBoolToObject(root, "completed", m_completed);
    cJSON* counts = cJSON_AddObjectToObject(root, "counts");
    AddList(root, counts, "removed", m_removed);
    AddList(root, counts, "scheduled", m_scheduled);
    AddList(root, counts, "left_alone", m_leftAlone);
    AddList(root, counts, "failed", m_failed);
    char* text = cJSON_PrintUnformatted(root);
    std::string json = text ? text : "";
    cJSON_free(text);
    cJSON_Delete(root);
    return json;
}

bool CRunReport::WriteTo(const std::wstring& file, const std::wstring& road) const {
    std::string json = ToJson(road);
    if (file.empty() || json.empty()) return false;
    std::wstring partial = file + L".partial";
    {
        ScopedHandle out(
            CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!out.IsValid() || !WriteFile(out.Get(), json.data(), static_cast<DWORD>(json.size()), &written, nullptr) ||
            written != json.size()) {
            out.Reset();
            DeleteFileW(partial.c_str());
            return false;
        }
    }
    if (MoveFileExW(partial.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(partial.c_str());
    return false;
}

CRunReport& RunReport() {
    static CRunReport report;
    return report;
}
