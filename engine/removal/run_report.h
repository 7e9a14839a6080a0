#pragma once
#include <functional>
#include <string>
#include <vector>

#include "base/lock.h"
#include "engine/removal/report_spool.h"
#include "engine/removal/run_outcome.h"

// What one run did to files and folders, for the summary that "/REPORT=<file>" asks for: what was
// removed, scheduled for the restart (or the next logon), left alone as not the product's, and what
// failed. Every run collects; only the switch writes the file. The removed paths, one per file of the
// product, are spooled to a temporary file of the run as they come (CReportSpool); the other lists are
// a few paths each and stay in memory.
class CRunReport {
public:
    CRunReport() = default;
    CRunReport(const CRunReport&) = delete;
    CRunReport& operator=(const CRunReport&) = delete;

    void Removed(const std::wstring& path);
    void Scheduled(const std::wstring& path);
    void LeftAlone(const std::wstring& path);
    void Failed(const std::wstring& path);
    // True when one of the lists names `path` (compared without regard to case).
    bool Names(const std::wstring& path) const;
    // True when `path` was left alone, or lies inside an entry that was.
    bool LeavesAlone(const std::wstring& path) const;
    // Left because its folder was replaced under the removal (renamed, a link put under its name):
    // failed, and the run is no clean one, so the summary never says "completed".
    void Refused(const std::wstring& path);
    // The uninstall sequence reached its end ("completed" unless an entry was refused).
    void SetCompleted();
    // The run ends before its end (a crash): the summary says so, whatever was reached. Final: the engine
    // may still reach its end on another thread while the crash is reported, and must not undo it.
    void SetNotCompleted();
    // The run goes on in a relaunched copy, which writes the summary when it ends.
    void SetHandedOver();
    bool IsHandedOver() const;
    // Why the run ended early, for a reader that has no log ("first_start: copy failed, error 112"),
    // when its log may be the very thing that could not be written. The first reason set stays.
    void SetReason(const std::wstring& reason);
    // The engine was asked to uninstall: from here on, a run that does not complete has failed.
    void SetUninstallStarted();
    // The run ends without removing the product for a reason the log gives (refused, damaged).
    void SetFailed();
    // A restore run ("/K") reached its end.
    void SetRestored();
    // What is the uninstaller's own, not the product's, when it waits for the restart: the relaunched
    // copy's folder and everything in it, an entry by its path (the program that started the copy and
    // still runs, the drive's aside folder), and where such an entry was moved aside to.
    void SetOwnFolder(const std::wstring& folder);
    void AddOwnEntry(const std::wstring& path);
    void MovedAside(const std::wstring& from, const std::wstring& to);
    RunOutcome Outcome() const;

    // The summary as compact JSON (UTF-8): {"road", "completed", "outcome", "exit_code", "removed",
    // "scheduled", "left_alone", "failed"} with a "counts" object of the four list sizes, and "reason" when
    // one was set; "exit_code" is the code the outcome ends the process with under "/RESULTCODES".
    std::string ToJson(const std::wstring& road) const;
    // The same summary handed to `out` piece by piece (false from `out` stops it), never whole in memory.
    bool WriteJson(const std::wstring& road, const std::function<bool(const std::string&)>& out) const;
    // Writes the summary to `file` through a temporary file and a rename, so that a reader never sees
    // half a summary. Nothing is replaced: `file` must not exist (RemoveEarlierSummary). True when the
    // file is in place.
    bool WriteTo(const std::wstring& file, const std::wstring& road) const;

private:
    void Add(std::vector<std::wstring>& list, const std::wstring& path);
    bool IsOwnEntry(const std::wstring& path) const;  // under the lock

    // How far the uninstall sequence got. An early end is final: the engine may still reach its end on
    // another thread while a crash is reported.
    enum class SequenceEnd { kNotReached, kCompleted, kEndedEarly };

    mutable _BaseModule::CCriticalSection m_lock;
    bool m_handedOver = false;
    SequenceEnd m_sequenceEnd = SequenceEnd::kNotReached;
    std::wstring m_reason;
    bool m_refused = false;
    bool m_uninstallStarted = false;
    bool m_runFailed = false;
    bool m_restored = false;
    std::wstring m_ownFolder;
    std::vector<std::wstring> m_ownEntries;
    mutable CReportSpool m_removed;
    std::vector<std::wstring> m_scheduled, m_leftAlone, m_failed;
};

// What a "/REPORT=" path held before the summary goes there. The path comes from the command line and
// may name anybody's file: only a summary that an earlier run wrote (engine/removal/run_summary_text.h) goes.
enum class EarlierReport { kNone, kRemoved, kForeign };
// Deletes `file` when it is an earlier summary; the content is read and the file deleted through one
// handle that allows no writer, never through a link, so nothing can be swapped in between. kForeign
// (the file kept) for anything else that exists at the path, or a summary that cannot be deleted.
EarlierReport RemoveEarlierSummary(const std::wstring& file);

// The process-wide report.
CRunReport& RunReport();
