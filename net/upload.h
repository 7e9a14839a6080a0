#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

#include "base/lock.h"
#include "net/http_task.h"
#include "net/netlib_binding.h"

// One field of an upload.
struct UploadField {
    const char* name;
    int32_t kind;    // kUploadText, kUploadPicture or kUploadRaw
    int32_t length;  // byte count of `data` (picture and raw)
    const void* data;
    const wchar_t* filePath;  // picture and raw; an entry of those kinds without it is skipped
};
enum : int32_t { kUploadText = 1, kUploadPicture = 2, kUploadRaw = 3 };

struct UploadFieldList {
    int32_t count;
    const UploadField* fields;
};

// The process's upload manager: its own binding of the network library (released at process exit)
// and at most one current upload, whose events it forwards to the upload's sink.
class CUpLoadMgr : public IHttpTaskCallback {
public:
    // A static object rather than a CSingletonT: its destructor has work to do at process exit.
    static CUpLoadMgr& Instance();
    ~CUpLoadMgr();  // HttpUninit, then the module is freed
    CUpLoadMgr(const CUpLoadMgr&) = delete;
    CUpLoadMgr& operator=(const CUpLoadMgr&) = delete;

    bool LoadNetLib(const wchar_t* path);
    bool IsReady() const { return m_ready != 0; }
    // S_OK when started; E_INVALIDARG for a null argument; E_FAIL when not ready or a step failed.
    HRESULT Upload(const wchar_t* url, const UploadFieldList* fields, IHttpTaskCallback* sink);
    // A sink that goes away stops its events here: once this returns, no event reaches `sink` (one that
    // is being delivered is waited for).
    void Detach(IHttpTaskCallback* sink);

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override;

    // The content type of a picture field, from its path's extension.
    static std::string PictureContentType(const std::wstring& path);

private:
    CUpLoadMgr() = default;

    int m_ready = 0;
    IHttpTaskCallback* m_sink = nullptr;
    CNetLibBinding m_binding;
    IHttpTask* m_current = nullptr;  // owned
    _BaseModule::CCriticalSection m_lock;
};

// Sends the leaving-reason answers as an enciphered JSON text to the uninstall-feedback service.
class CUploader : public IHttpTaskCallback {
public:
    CUploader() = default;
    CUploader(const CUploader&) = delete;
    CUploader& operator=(const CUploader&) = delete;
    // Its window may close while the upload is on the way: the late events then reach nobody.
    ~CUploader();
    void OnTaskEvent(IHttpTask*, HttpTaskInfo*) override {}  // the answer is not examined

    void SetMainProgram(const wchar_t* path);
    // Always 1.
    int SubmitAnswer(const std::wstring& check, const std::wstring& contact);

    // The JSON text of the answers as sent (before enciphering); the values are JSON-escaped.
    std::wstring AnswerText() const;

private:
    static void BindNetworkLibrary();

    std::wstring m_check, m_contact, m_modver, m_appver, m_mid;
};

// The manager's binding, tried by the main window when it starts: "VarUZ.dll" next to the program,
// else "OrbVarUZ.dll" there.
bool LoadUploadNetLib();
