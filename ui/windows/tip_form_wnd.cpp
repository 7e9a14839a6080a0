#include "ui/windows/tip_form_wnd.h"

#include "base/text.h"
#include "net/service_hosts.h"
#include "ui/toolkit/draw.h"

namespace {
constexpr UINT WM_FORM_ANSWER = WM_USER + 221;
}  // namespace

CTipFormWnd::CTipFormWnd(int requestKinds) : m_holders(static_cast<size_t>(requestKinds)) {}

CTipFormWnd::~CTipFormWnd() { DropRequests(); }

HWND CTipFormWnd::Create(HWND owner, UINT notifyMessage, int width, int height) {
    m_notifyWnd = owner;
    m_notifyMessage = notifyMessage;
    if (IsAlive()) return Handle();
    m_formWidth = width - 6;
    m_formHeight = height;
    const RECT rect = Dpi::ScaleRect(RECT{6, 0, 6 + width - 6, height}, Dpi::ForWindow(owner));
    return CreateLayer(owner, &rect);
}

void CTipFormWnd::Destroy() {
    DropRequests();
    if (IsAlive()) DestroyWindow(Handle());
}

bool CTipFormWnd::SendRequest(int kind, const wchar_t* path, const Params& params) {
    IHttpTask* task = CreateHttpTask(SharedNetLib());
    if (!task) return false;
    m_holders[static_cast<size_t>(kind)].Hold(task);
    task->SetCallback(this);
    for (const auto& param : params) task->AddParam(param.first, WideToAnsi(param.second).c_str());
    std::wstring url = std::wstring(L"http://") + ServiceHosts::WebService() + path;
    task->Start(kHttpWithParams, url.c_str());
    return true;
}

void CTipFormWnd::OnTaskEvent(IHttpTask* task, HttpTaskInfo* info) {
    if (!info || (info->state != kHttpFinished && info->state != kHttpFailed)) return;
    for (size_t kind = 0; kind < m_holders.size(); ++kind) {
        if (!m_holders[kind].Holds(task)) continue;
        if (info->state == kHttpFinished) {
            WebAnswer answer = ParseWebAnswer(info->body);
            if (answer.parsed) {
                {
                    _BaseModule::CAutoLocker guard(&m_answersLock);
                    m_answers.emplace_back(static_cast<int>(kind), std::move(answer));
                }
                PostMessageW(m_self, WM_FORM_ANSWER, 0, 0);
            }
        }
        m_holders[kind].DropIfHeld(task);
        return;
    }
}

void CTipFormWnd::PostNotify(WPARAM value) {
    if (!m_notifyWnd) return;
    m_notifyValue = value;
    m_notifyPending = PostMessageW(m_notifyWnd, m_notifyMessage, 0, 0) != FALSE;
}

bool CTipFormWnd::TakeNotify(WPARAM* value) {
    if (!m_notifyPending) return false;
    m_notifyPending = false;
    *value = m_notifyValue;
    return true;
}

bool CTipFormWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_CREATE) m_self = hwnd;
    if (msg != WM_FORM_ANSWER) return CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    std::vector<std::pair<int, WebAnswer>> answers;
    {
        _BaseModule::CAutoLocker guard(&m_answersLock);
        answers.swap(m_answers);
    }
    for (const auto& answer : answers) OnAnswer(answer.first, answer.second);
    result = 0;
    return true;
}

void CTipFormWnd::OnUninitLayer() { DropRequests(); }

void CTipFormWnd::DrawLayerBackground(HDC hdc, const RECT& client) {
    FillRectAlpha(hdc, client, RGB(255, 255, 255), 255);
}

void CTipFormWnd::DropRequests() {
    for (auto& holder : m_holders) holder.Drop();
}
