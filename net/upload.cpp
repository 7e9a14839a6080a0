#include "net/upload.h"

#include <vector>

#include "base/cipher.h"
#include "base/paths.h"
#include "base/signature.h"
#include "base/sysinfo.h"
#include "base/text.h"
#include "net/http_task_holder.h"
#include "net/report_text.h"
#include "net/report_values.h"
#include "net/service_hosts.h"

namespace {
constexpr wchar_t kAnswerKey[] = L"tavnoreq";
}  // namespace

CUpLoadMgr& CUpLoadMgr::Instance() {
    static CUpLoadMgr manager;
    return manager;
}

CUpLoadMgr::~CUpLoadMgr() {
    IHttpTask* current = nullptr;
    {
        _BaseModule::CAutoLocker guard(&m_lock);
        current = m_current;
        m_current = nullptr;
    }
    if (current) {
        current->SetCallback(nullptr);
        current->Release();
    }
    m_binding.Unload();
}

bool CUpLoadMgr::LoadNetLib(const wchar_t* path) {
    if (m_ready) return true;
    if (!path || !Paths::FileExists(path) || !VerifyFileSignature(path)) return false;
    if (m_binding.IsLoaded()) return false;  // loaded once without becoming ready: not retried
    m_ready = m_binding.Load(path) && m_binding.HasUninit() ? 1 : 0;
    return m_ready != 0;
}

std::string CUpLoadMgr::PictureContentType(const std::wstring& path) {
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return std::string();
    std::wstring extension = path.substr(dot + 1);
    if (lstrcmpiW(extension.c_str(), L"jpg") == 0) return "image/jpeg";
    return "image/" + WideToAnsi(extension);
}

HRESULT CUpLoadMgr::Upload(const wchar_t* url, const UploadFieldList* fields, IHttpTaskCallback* sink) {
    if (!url || !fields || !sink) return E_INVALIDARG;
    {
        _BaseModule::CAutoLocker guard(&m_lock);
        m_sink = sink;
    }
    if (!m_ready) return E_FAIL;
    IHttpTask* task = CreateHttpTask(&m_binding);
    if (!task) return E_FAIL;
    for (int32_t i = 0; i < fields->count && fields->fields; ++i) {
        const UploadField& field = fields->fields[i];
        if (field.kind == kUploadText) {
            task->AddParam(field.name, static_cast<const char*>(field.data));
        } else if (field.kind == kUploadPicture || field.kind == kUploadRaw) {
            if (!field.filePath) continue;
            std::string contentType =
                field.kind == kUploadPicture ? PictureContentType(field.filePath) : "application/octet-stream";
            task->AddData(field.name, field.data, field.length, WideToAnsi(field.filePath).c_str(),
                          contentType.c_str());
        }
    }
    IHttpTask* older = nullptr;
    {
        _BaseModule::CAutoLocker guard(&m_lock);
        older = m_current;
        m_current = task;
    }
    if (older) older->Release();  // its late events still reach the sink, no longer the task
    task->SetCallback(this);
    return task->Start(kHttpWithParams, url) ? S_OK : E_FAIL;
}

void CUpLoadMgr::Detach(IHttpTaskCallback* sink) {
    _BaseModule::CAutoLocker guard(&m_lock);
    if (m_sink == sink) m_sink = nullptr;
}

void CUpLoadMgr::OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) {
    _BaseModule::CAutoLocker guard(&m_lock);
    if (m_sink) m_sink->OnTaskEvent(task, info);
    if (info && (info->state == kHttpFinished || info->state == kHttpFailed) && task == m_current) {
        m_current = nullptr;
        task->Release();
    }
}

bool LoadUploadNetLib() {
    std::wstring dir = Paths::ModuleDirectory();
    std::wstring path = Paths::Join(dir, L"VarUZ.dll");
    if (!Paths::FileExists(path)) path = Paths::Join(dir, L"OrbVarUZ.dll");
    return CUpLoadMgr::Instance().LoadNetLib(path.c_str());
}

CUploader::~CUploader() { CUpLoadMgr::Instance().Detach(this); }

void CUploader::SetMainProgram(const wchar_t* path) {
    if (path) m_appver = GetFixedFileVersionText(path);
}

void CUploader::BindNetworkLibrary() {
    CUpLoadMgr& manager = CUpLoadMgr::Instance();
    if (manager.IsReady()) return;
    std::wstring dir = Paths::ModuleDirectory();
    std::wstring path = Paths::Join(dir, L"OrbVarUZ.dll");
    if (!Paths::FileExists(path)) path = Paths::Join(dir, L"wallpaperhelper\\VarUZ.dll");
    if (!Paths::FileExists(path)) path = Paths::Join(dir, L"wallpaperhelper\\OrbVarUZ.dll");
    manager.LoadNetLib(path.c_str());
}

std::wstring CUploader::AnswerText() const { return FeedbackAnswerText(m_mid, m_appver, m_modver, m_check, m_contact); }

int CUploader::SubmitAnswer(const std::wstring& check, const std::wstring& contact) {
    m_check = check;
    m_contact = contact;
    BindNetworkLibrary();
    if (m_modver.empty()) m_modver = OwnFileVersion();
    if (m_mid.empty()) m_mid = MachineIdText();
    // Too long a text fails to encipher and the field goes empty.
    std::string value = WideToUtf8(DesEncryptText(AnswerText(), kAnswerKey));
    UploadField field = {"unint_ask", kUploadText, 0, value.c_str(), nullptr};
    UploadFieldList list = {1, &field};
    std::wstring url = std::wstring(L"http://") + ServiceHosts::Feedback() + L"/inst/uninst.php?from=korvel";
    CUpLoadMgr::Instance().Upload(url.c_str(), &list, this);
    return 1;
}
