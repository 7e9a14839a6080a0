#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "base/lock.h"
#include "net/oem_domain_table.h"

// Turns a named event into one GET to the statistics service over WinHTTP: no cache, no file, a small
// cap on the answer, which is never read (a 2xx status and the whole answer within the cap are success).
// Reports are fire-and-forget unless asked to be synchronous.
//
// Lifetime: an asynchronous report runs on a detached thread that may outlive the run's last wait and
// be cut off when the process ends. It touches only its job (its own copies, freed by the thread), the
// reporter (the process's one is never destroyed; a reporter of another owner must outlive its reports,
// WaitForPendingReports), the pending-report counters (atomics with trivial destructors) and WinHTTP. It
// writes no log line: the log is destroyed at exit.
class CStatistic {
public:
    using Callback = std::function<void(bool)>;

    CStatistic();
    virtual ~CStatistic() = default;
    CStatistic(const CStatistic&) = delete;
    CStatistic& operator=(const CStatistic&) = delete;

    // True when the request was handed to a thread (asynchronous) or succeeded (synchronous).
    bool Report(const wchar_t* action, const wchar_t* extra, int synchronous, Callback callback = nullptr);
    bool ReportAs(const wchar_t* type, const wchar_t* action, const wchar_t* extra, int synchronous,
                  Callback callback = nullptr);
    void SetType(const wchar_t* type);
    void SetMainProgram(const wchar_t* path);

    // The URL a report would request (fields filled as for a report; nothing sent). Empty when the
    // action or type is empty.
    std::wstring BuildUrl(const wchar_t* type, const wchar_t* action, const wchar_t* extra);

    virtual bool SendUrl(const std::wstring& url, int synchronous, Callback callback);
    virtual bool GetFileVersion(const wchar_t* path, wchar_t* buffer, size_t capacity);
    virtual bool IsOnline();
    virtual bool HasGateway();
    virtual bool Download(const std::wstring& url, const wchar_t* filePath, bool asynchronous, Callback callback);
    virtual bool GetMid(wchar_t* buffer, size_t capacity);
    virtual bool GetMid2(wchar_t* buffer, size_t capacity);

    const COemDomainTable& OemTable() const { return m_oem; }

    static constexpr size_t kMaxAsyncUrlChars = 2048;
    static constexpr size_t kMaxAsyncPathChars = 520;
    // How long a synchronous report is waited for; a fetch that outlives it is left to end on its own.
    static constexpr DWORD kSynchronousReportWaitMs = 1500;

private:
    void FillDefaults();
    static bool FetchWithin(const std::wstring& url, const std::wstring& filePath, DWORD waitMs);
    static unsigned __stdcall DownloadThread(void* job);
    static bool Fetch(const std::wstring& url, const std::wstring& filePath);
    static bool SaveAnswer(const std::wstring& filePath, const std::string& answer);

    _BaseModule::CCriticalSection m_fieldsLock;  // reports come from several threads
    std::wstring m_appver, m_mid, m_type, m_pid, m_modver, m_mid2;
    COemDomainTable m_oem;
};

// The process's reporter.
CStatistic* Statistics();
// Waits until no asynchronous report is in flight, at most `timeoutMs`; true when none is left. The
// process calls it before it ends, so its last reports are not cut off.
bool WaitForPendingReports(DWORD timeoutMs);
// The same for the end of a run: the reports in flight get until kLastReportsWaitMs after the latest
// one started (a report the service has not taken by then is lost, whatever the service does).
bool WaitForLastReports();
constexpr DWORD kLastReportsWaitMs = 1500;
