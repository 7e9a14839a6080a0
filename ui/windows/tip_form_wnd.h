#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "base/lock.h"
#include "net/http_task_holder.h"
#include "ui/toolkit/layer_window.h"
#include "ui/windows/web_answer.h"

// The common part of the forms a tip carries over its body (phone binding, contact): an owned popup
// that sends its fields to the product web service and handles the answers on the UI thread. Answers
// arrive on a thread of the network library; they are parsed there and handed to the window with a
// posted message, so controls and the login file are only touched by the UI thread.
class CTipFormWnd : public CLayerWindowImpl<CTipFormWnd>, public IHttpTaskCallback {
public:
    // The value of the notification this form posted and its owner has not taken yet; false when none is
    // pending (the message did not come from this form).
    bool TakeNotify(WPARAM* value);
    // Stores the notify window and message; creates the window once, owned by `owner`, at (6, 0) with
    // width - 6 and height (the owner then keeps it over its body).
    HWND Create(HWND owner, UINT notifyMessage, int width, int height);
    // Drops every pending request (its answer reaches nobody) and destroys the window.
    void Destroy();
    ~CTipFormWnd() override;

    void OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) override;

protected:
    using Params = std::vector<std::pair<const char*, std::wstring>>;

    // `requestKinds` holders, one per kind of request.
    explicit CTipFormWnd(int requestKinds);

    // Sends "http://" + web service host + `path` (ending in "?") with the parameters in the thread's
    // ANSI code page; a request of the same kind still pending is dropped. False when nothing was sent.
    bool SendRequest(int kind, const wchar_t* path, const Params& params);
    // A parsed answer of request `kind`, on the UI thread.
    virtual void OnAnswer(int kind, const WebAnswer& answer) = 0;
    // Tells the notify window that the user's data went through, with `value` (TakeNotify).
    void PostNotify(WPARAM value);
    // The form's size in 96-DPI pixels, as its controls' tables count.
    int FormWidth() const { return m_formWidth; }
    int FormHeight() const { return m_formHeight; }

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnUninitLayer() override;
    void DrawLayerBackground(HDC hdc, const RECT& client) override;

private:
    void DropRequests();

    std::vector<CHttpTaskHolder> m_holders;
    HWND m_notifyWnd = nullptr;
    UINT m_notifyMessage = 0;
    bool m_notifyPending = false;
    WPARAM m_notifyValue = 0;
    int m_formWidth = 0, m_formHeight = 0;
    HWND m_self = nullptr;  // read by the library's thread to post answers
    _BaseModule::CCriticalSection m_answersLock;
    std::vector<std::pair<int, WebAnswer>> m_answers;
};
