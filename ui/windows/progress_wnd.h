#pragma once
#include <windows.h>

#include <string>

#include "base/scoped.h"
#include "engine/uninstall_callback.h"
#include "ui/toolkit/layer_step_wnd.h"

class IUninstallTask;
class CLayerControlGroup;
class CLayerProgress;

// The wizard step that runs the uninstall: showing it starts the engine with this window as the
// engine's callback. A layered window with per-pixel alpha: "正在卸载..." and a bar that follows the
// engine, then the completion page (the questionnaire invitation when an address exists, else the
// thank-you with "完成"). It cannot be closed before the engine's end, and keeps the real-end event
// that the main window waits on before the process ends.
class CProgressWnd : public CLayerStepWnd<CProgressWnd, WS_EX_LAYERED>, public IUninstallCallback {
public:
    enum ControlId {
        kClose = 1000,
        kBar = 1001,
        kRunningText = 1002,
        kDone = 1003,
        kThanksText = 1004,
        kDecline = 1005,
        kAccept = 1006
    };
    static constexpr int kWidth = 542;
    static constexpr int kHeight = 255;
    static constexpr DWORD kRealEndWaitMs = 1200000;

    CProgressWnd(IUninstallTask* task, bool silent) : m_task(task), m_silent(silent) {}

    // Shows the window (interactive runs) and starts the engine. False when the engine's thread could
    // not start: the caller then ends the run with the product untouched.
    bool Start();
    void ShowWnd() override { Start(); }

    void OnUninstallStart() override;
    void OnProgress(int nProgress) override;
    void OnUninstallEnd() override;
    void OnRealUninstallEnd() override;

    // True when the real-end event exists and is signalled within 20 minutes.
    BOOL WaitRealEnd();
    bool EngineStarted() const { return m_started; }
    bool Finished() const { return m_finished != FALSE; }
    // The engine reported its end (the real-end event exists from then on).
    bool EngineEnded() const { return m_realEnd.IsValid(); }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitLayer() override;
    void DrawLayerBackground(HDC hdc, const RECT& client) override;

private:
    void OnCommand(int id);
    // The ways out after the end: each ends the program through the main window.
    void Leave();
    void OpenQuestionnaire();
    void ShowCompletionPage();

    IUninstallTask* m_task;
    bool m_silent;
    bool m_started = false;
    BOOL m_finished = FALSE;
    CLayerProgress* m_bar = nullptr;             // owned by the root view
    CLayerControlGroup* m_completion = nullptr;  // owned by the root view
    ScopedHandle m_realEnd;
    std::wstring m_installDate;  // read at the start: the engine removes it
};
