#pragma once
#include <windows.h>

#include <string>

#include "net/http_task.h"
#include "net/http_task_holder.h"
#include "net/upload.h"
#include "ui/toolkit/edit_ex.h"
#include "ui/toolkit/layer_step_wnd.h"

class IUninstallTask;

// The leaving-reason window: six reasons, a suggestion box and the keep-boxes ("保留收藏", and
// "保留游戏库" when the game library is this product's). "取消卸载" ends the program with the product
// kept; "卸载" hands the keep-choices to the engine, sends the answers to the web service (the reason
// form and the enciphered upload; the uninstall does not wait for either) and goes on to the progress
// window.
class CQuestionWnd : public CLayerStepWnd<CQuestionWnd>, public IHttpTaskCallback {
public:
    enum ControlId {
        kFirstReason = 1000,
        kLastReason = 1005,
        kKeepUserData = 1006,
        kKeepGameLibrary = 1008,
        kCancel = 1009,
        kConfirm = 1010,
        kClose = 1011,
        kMinimize = 1012,
        kSuggestion = 2000
    };
    static constexpr int kWidth = 542;
    static constexpr int kHeight = 378;

    CQuestionWnd(IUninstallTask* task, bool silent) : m_task(task), m_silent(silent) {}
    ~CQuestionWnd();

    void ShowWnd() override;
    void DestroyWnd() override;

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override;

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitLayer() override;

private:
    void BuildControls();
    void Cancel(bool report);
    void Confirm();
    bool IsChecked(int id);
    std::wstring TickedReasons(wchar_t separator);
    void SendReasonRequest(const std::wstring& reason, const std::wstring& suggestion);
    void SendAnswerUpload(const std::wstring& check, const std::wstring& suggestion);

    IUninstallTask* m_task;
    bool m_silent;
    CEditEx m_suggestion;
    CUploader m_uploader;
    CHttpTaskHolder m_reasonRequest;
};
