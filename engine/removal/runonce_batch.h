#pragma once
#include <functional>
#include <string>
#include <vector>

#include "base/scoped.h"
#include "engine/removal/install_directory.h"
#include "engine/removal/removal_types.h"
#include "engine/removal/restart_schedule.h"
#include "engine/removal/runonce_line.h"

// What could not be deleted: moved aside and scheduled for the restart, else deleted by a batch file
// at the next logon.

// Asks Windows to delete a path at the next restart; true when the request was recorded.
using RestartScheduler = std::function<bool(const std::wstring& path)>;

// Moves every entry of `list` aside and schedules it for the restart (`schedule`); what cannot be
// scheduled goes into a batch file that HKLM RunOnce runs at the next logon. Schedules the ".temp"
// folders this run made (AsideFoldersMadeByThisRun), empties `list` and removes `installDir` when it is
// empty.
bool WriteRunOnceBatch(UndeletableList& list, const CInstallDirectory& installDir,
                       const RestartScheduler& schedule = ScheduleDeleteAtRestart);

// The batch file that HKLM RunOnce runs at the next logon, for what could not be scheduled for the
// restart. Created on the first line, in the Windows temporary directory as a new file that only
// administrators and the system may change (the logon runs it with administrator rights, so a file
// any user could edit would be a way to run their commands as administrator). Lines are in the
// thread's ANSI code page.
class CRunOnceBatch {
public:
    CRunOnceBatch() = default;
    CRunOnceBatch(const CRunOnceBatch&) = delete;
    CRunOnceBatch& operator=(const CRunOnceBatch&) = delete;

    // Writes `format` (a line with one "%s" and its CR LF) with `path` (FormatRunOnceLine); true when
    // the whole line is in the file. A path that the code page or the line cannot carry exactly, or a
    // line longer than kMaxLine bytes, is logged and left out, since an altered path could name another
    // file.
    bool WriteLine(const char* format, const std::wstring& path);
    // Entries that a written line removes along with its path (what lies inside a moved folder): they
    // are reported with that path's fate.
    void Covers(const std::vector<std::wstring>& entries);
    // When the file exists: adds the line that deletes the batch itself, closes the file and writes
    // the RunOnce value naming it, but only when every line went in whole; a batch that misses a line
    // is deleted instead, with a log line. True when the batch is registered (or none was needed).
    bool Finish();

    bool IsCreated() const { return m_file.IsValid(); }
    const std::wstring& Path() const { return m_path; }

    static constexpr size_t kMaxLine = 519;

private:
    bool Create();
    bool Append(const char* format, const std::wstring& path);

    ScopedHandle m_file;
    std::wstring m_path;
    bool m_createFailed = false;
    bool m_incomplete = false;            // a line could not be written
    std::vector<std::wstring> m_entries;  // the paths of the lines written and what they cover
};
