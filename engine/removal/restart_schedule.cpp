#include "engine/removal/restart_schedule.h"

#include <windows.h>

#include <vector>

#include "base/entry_handle.h"
#include "base/lock.h"
#include "base/log.h"
#include "engine/removal/removal_guard.h"
#include "engine/removal/run_report.h"

namespace {

// The paths this process asked Windows to delete at the restart.
class CScheduledPaths {
public:
    void Add(const std::wstring& path) {
        _BaseModule::CAutoLocker guard(&m_lock);
        m_paths.push_back(path);
    }
    bool AnyBelow(const std::wstring& directory) {
        _BaseModule::CAutoLocker guard(&m_lock);
        for (const std::wstring& path : m_paths)
            if (IsInsideDirectory(path, directory)) return true;
        return false;
    }

private:
    _BaseModule::CCriticalSection m_lock;
    std::vector<std::wstring> m_paths;
};

CScheduledPaths& ScheduledPaths() {
    static CScheduledPaths paths;
    return paths;
}

}  // namespace

bool ScheduleDeleteAtRestart(const std::wstring& path) {
    // The restart deletes by name whatever the name is then: a link is never handed to it.
    bool reparsePoint = false;
    if (ProbeEntryAt(path, &reparsePoint) == EntryOpen::Elsewhere || reparsePoint) {
        Log(L"refuse to schedule %s for the restart: it is a link", path.c_str());
        return false;
    }
    if (!MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
    ScheduledPaths().Add(path);
    RunReport().Scheduled(path);
    return true;
}

bool HoldsScheduledEntry(const std::wstring& directory) { return ScheduledPaths().AnyBelow(directory); }
