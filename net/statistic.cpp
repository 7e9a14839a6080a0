#include "net/statistic.h"

#include <windows.h>
#include <iphlpapi.h>
#include <wininet.h>

#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "base/entry_handle.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/scoped.h"
#include "base/singleton.h"
#include "base/sysinfo.h"
#include "base/thread.h"
#include "identity/machine_id.h"
#include "net/report_text.h"
#include "net/report_values.h"
#include "net/service_hosts.h"
#include "net/varuz/http_exchange.h"

namespace {

constexpr DWORD kFirstAdapterBuffer = 648;
constexpr size_t kIdChars = 260;

// A statistics answer is a few bytes and is never read; only its arrival counts. A hostile or broken
// service must not be able to make a report cost disk, memory or time: no cache, no scratch file, no
// compressed answer asked for or inflated, the answer held in memory up to a small cap, few redirects.
HttpLimits StatisticLimits() {
    HttpLimits limits;
    limits.resolveMs = 10000;
    limits.connectMs = 10000;
    limits.sendMs = 10000;
    limits.receiveMs = 10000;
    limits.totalMs = 20000;
    limits.maxAnswerBytes = 64 * 1024;
    limits.maxRedirects = 3;
    return limits;
}

std::atomic<long> g_pendingReports{0};
std::atomic<ULONGLONG> g_lastReportStart{0};

// The outcome of a synchronous fetch, shared by the fetching thread and the caller, who may have
// stopped waiting: whichever lets go last frees it.
struct FetchOutcome {
    ScopedHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> ok{false};
};

// Everything a fetching thread touches besides the reporter (a process-wide object): its own copies.
struct DownloadJob {
    std::wstring url;
    std::wstring filePath;
    CStatistic::Callback callback;          // asynchronous fetches
    CStatistic* reporter = nullptr;         // asynchronous fetches: the online test
    std::shared_ptr<FetchOutcome> outcome;  // synchronous fetches
};

}  // namespace

CStatistic::CStatistic() : m_oem(Product::kId) { m_oem.Load(); }

void CStatistic::SetType(const wchar_t* type) {
    _BaseModule::CAutoLocker guard(&m_fieldsLock);
    m_type = type ? type : L"";
}

void CStatistic::SetMainProgram(const wchar_t* path) {
    if (!path) return;
    wchar_t version[64] = {};
    GetFileVersion(path, version, 64);
    _BaseModule::CAutoLocker guard(&m_fieldsLock);
    m_appver = version;
}

bool CStatistic::Report(const wchar_t* action, const wchar_t* extra, int synchronous, Callback callback) {
    std::wstring type;
    {
        _BaseModule::CAutoLocker guard(&m_fieldsLock);
        type = m_type;
    }
    return ReportAs(type.c_str(), action, extra, synchronous, std::move(callback));
}

bool CStatistic::ReportAs(const wchar_t* type, const wchar_t* action, const wchar_t* extra, int synchronous,
                          Callback callback) {
    std::wstring url = BuildUrl(type, action, extra);
    if (url.empty()) return false;
    return SendUrl(url, synchronous, std::move(callback));
}

std::wstring CStatistic::BuildUrl(const wchar_t* type, const wchar_t* action, const wchar_t* extra) {
    if (!action || !*action || !type || !*type) return std::wstring();
    _BaseModule::CAutoLocker guard(&m_fieldsLock);
    FillDefaults();
    return StatisticUrl(ServiceHosts::Statistics(), type, action, extra, {m_appver, m_mid, m_pid, m_modver, m_mid2});
}

// Under the fields lock: a field once filled is never refreshed.
void CStatistic::FillDefaults() {
    wchar_t buffer[kIdChars + 1];
    if (m_mid.empty() && GetMid(buffer, kIdChars + 1)) m_mid = buffer;
    if (m_mid2.empty() && GetMid2(buffer, kIdChars + 1)) m_mid2 = buffer;
    if (m_appver.empty()) {
        std::wstring mainProgram = Paths::Join(Paths::ModuleDirectory(), Product::kMainProgram);
        if (Paths::FileExists(mainProgram) && GetFileVersion(mainProgram.c_str(), buffer, kIdChars + 1))
            m_appver = buffer;
    }
    if (m_pid.empty()) m_pid = ReadChannelValue();
    if (m_modver.empty()) m_modver = OwnFileVersion();
}

bool CStatistic::SendUrl(const std::wstring& url, int synchronous, Callback callback) {
    return Download(m_oem.Rewrite(L"statis", url), nullptr, synchronous == 0, std::move(callback));
}

bool CStatistic::GetFileVersion(const wchar_t* path, wchar_t* buffer, size_t capacity) {
    if (!path || !buffer || capacity == 0) return false;
    std::wstring version = GetFixedFileVersionText(path);
    if (version.empty() || version.size() >= capacity) return false;
    lstrcpynW(buffer, version.c_str(), static_cast<int>(capacity));
    return true;
}

bool CStatistic::IsOnline() {
    DWORD flags = 0;
    if (InternetGetConnectedState(&flags, 0) &&
        (flags & (INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY)))
        return true;
    return HasGateway();
}

bool CStatistic::HasGateway() {
    ULONG size = kFirstAdapterBuffer;
    std::vector<BYTE> buffer(size);
    DWORD result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    if (result != ERROR_SUCCESS) return false;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); adapter; adapter = adapter->Next)
        if (adapter->GatewayList.IpAddress.String[0]) return true;
    return false;
}

bool CStatistic::Download(const std::wstring& url, const wchar_t* filePath, bool asynchronous, Callback callback) {
    if (!asynchronous) {
        bool ok = FetchWithin(url, filePath ? filePath : L"", kSynchronousReportWaitMs);
        if (callback) callback(ok);
        return ok;
    }
    DownloadJob* job = new (std::nothrow) DownloadJob;
    if (!job) return false;
    job->url = url.substr(0, kMaxAsyncUrlChars);
    job->filePath = std::wstring(filePath ? filePath : L"").substr(0, kMaxAsyncPathChars);
    job->callback = std::move(callback);
    job->reporter = this;
    ++g_pendingReports;
    g_lastReportStart = GetTickCount64();
    CSimpleThread thread;
    if (!thread.Start(&CStatistic::DownloadThread, job)) {
        --g_pendingReports;
        delete job;
        return false;
    }
    return true;
}

// A fetch may take up to its limits (well over the wait) against a server that accepts and then stays
// silent or trickles: it runs on a thread of its own, and the caller stops waiting.
bool CStatistic::FetchWithin(const std::wstring& url, const std::wstring& filePath, DWORD waitMs) {
    auto outcome = std::shared_ptr<FetchOutcome>(new (std::nothrow) FetchOutcome);
    DownloadJob* job = outcome && outcome->done.IsValid() ? new (std::nothrow) DownloadJob : nullptr;
    if (!job) return false;
    job->url = url;
    job->filePath = filePath;
    job->outcome = outcome;
    CSimpleThread thread;
    if (!thread.Start(&CStatistic::DownloadThread, job)) {
        delete job;
        return false;
    }
    if (WaitForSingleObject(outcome->done.Get(), waitMs) != WAIT_OBJECT_0) {
        Log(L"statistics request not answered within %lu ms, not waited for", waitMs);
        return false;
    }
    return outcome->ok;
}

unsigned __stdcall CStatistic::DownloadThread(void* param) {
    std::unique_ptr<DownloadJob> job(static_cast<DownloadJob*>(param));
    if (job->outcome) {
        job->outcome->ok = Fetch(job->url, job->filePath);
        SetEvent(job->outcome->done.Get());
        return 0;
    }
    // Offline, nothing is fetched and the callback is not called.
    if (!job->url.empty() && job->reporter->IsOnline()) {
        bool ok = Fetch(job->url, job->filePath);
        if (job->callback) job->callback(ok);
    }
    job.reset();
    --g_pendingReports;
    return 0;
}

bool CStatistic::Fetch(const std::wstring& url, const std::wstring& filePath) {
    if (url.empty()) return false;
    HttpExchangeRequest request;
    request.url = url;
    std::string answer;
    if (RunHttpExchange(request, StatisticLimits(), &answer) != HttpExchangeResult::kAnswered) return false;
    return filePath.empty() || SaveAnswer(filePath, answer);
}

// Only a caller that names a file gets the answer on disk, and only in a plain file of its own.
bool CStatistic::SaveAnswer(const std::wstring& filePath, const std::string& answer) {
    ScopedHandle file = OpenOwnFile(filePath, GENERIC_WRITE, 0, true);
    DWORD written = 0;
    return file.IsValid() &&
           WriteFile(file.Get(), answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr) &&
           written == answer.size() && SetEndOfFile(file.Get());
}

bool CStatistic::GetMid(wchar_t* buffer, size_t capacity) { return buffer && GetMachineIdW(buffer, capacity); }

bool CStatistic::GetMid2(wchar_t* buffer, size_t capacity) { return SUCCEEDED(GetMachineId2(buffer, capacity)); }

CStatistic* Statistics() { return CSingletonT<CStatistic>::Instance(); }

bool WaitForPendingReports(DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (g_pendingReports.load() > 0) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
    return true;
}

bool WaitForLastReports() {
    const ULONGLONG leaveBy = g_lastReportStart.load() + kLastReportsWaitMs, now = GetTickCount64();
    return WaitForPendingReports(leaveBy > now ? static_cast<DWORD>(leaveBy - now) : 0);
}
