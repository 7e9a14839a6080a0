#include "ui/toolkit/wizard_step.h"

#include <algorithm>
#include <deque>

#include "base/lock.h"
#include "base/singleton.h"
#include "ui/toolkit/base_wnd.h"

namespace {

struct QueuedReport {
    HWND target;
    WizardSteps::Report report;
};

// Never destroyed, as every singleton: a late report while the process ends finds it still there.
class CStepQueue {
public:
    void Push(HWND target, const WizardSteps::Report& report) {
        _BaseModule::CAutoLocker guard(&m_lock);
        // Reports for windows that are gone would reach a later window of the same handle.
        m_reports.erase(std::remove_if(m_reports.begin(), m_reports.end(),
                                       [](const QueuedReport& queued) { return !IsWindow(queued.target); }),
                        m_reports.end());
        m_reports.push_back({target, report});
    }

    bool Take(HWND target, WizardSteps::Report* report, bool newest) {
        _BaseModule::CAutoLocker guard(&m_lock);
        auto matches = [target](const QueuedReport& queued) { return queued.target == target; };
        if (newest) {
            auto it = std::find_if(m_reports.rbegin(), m_reports.rend(), matches);
            if (it == m_reports.rend()) return false;
            *report = it->report;
            m_reports.erase(std::next(it).base());
            return true;
        }
        auto it = std::find_if(m_reports.begin(), m_reports.end(), matches);
        if (it == m_reports.end()) return false;
        *report = it->report;
        m_reports.erase(it);
        return true;
    }

private:
    _BaseModule::CCriticalSection m_lock;
    std::deque<QueuedReport> m_reports;
};

}  // namespace

namespace WizardSteps {

bool Post(HWND notifyWnd, WPARAM step, LPARAM argument) {
    CStepQueue* queue = CSingletonT<CStepQueue>::Instance();
    if (!notifyWnd || !queue) return false;
    queue->Push(notifyWnd, {step, argument});
    if (PostMessageW(notifyWnd, WM_WIZARD_STEP, 0, 0)) return true;
    Report dropped;
    queue->Take(notifyWnd, &dropped, true);  // the one just queued: its wake-up never left
    return false;
}

bool Take(HWND hwnd, Report* report) {
    CStepQueue* queue = CSingletonT<CStepQueue>::Instance();
    return queue && report && queue->Take(hwnd, report, false);
}

}  // namespace WizardSteps
