#include "net/varuz/http_exchange.h"

#include <winhttp.h>

#include <algorithm>
#include <vector>

namespace {

#ifndef WINHTTP_OPTION_DECOMPRESSION
#define WINHTTP_OPTION_DECOMPRESSION 118
#define WINHTTP_DECOMPRESSION_FLAG_ALL 3
#endif

// Closes a WinHTTP handle exactly once.
class ScopedInternet {
public:
    explicit ScopedInternet(HINTERNET h = nullptr) : m_handle(h) {}
    ~ScopedInternet() {
        if (m_handle) WinHttpCloseHandle(m_handle);
    }
    ScopedInternet(const ScopedInternet&) = delete;
    ScopedInternet& operator=(const ScopedInternet&) = delete;
    HINTERNET Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
};

struct UrlParts {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring pathAndQuery;
    bool secure = false;
};

bool SplitUrl(const std::wstring& url, UrlParts* parts) {
    URL_COMPONENTS components = {sizeof(components)};
    components.dwHostNameLength = static_cast<DWORD>(-1);
    components.dwUrlPathLength = static_cast<DWORD>(-1);
    components.dwExtraInfoLength = static_cast<DWORD>(-1);
    components.dwSchemeLength = static_cast<DWORD>(-1);
    if (url.empty() || !WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &components)) return false;
    if (components.nScheme != INTERNET_SCHEME_HTTP && components.nScheme != INTERNET_SCHEME_HTTPS) return false;
    if (!components.lpszHostName || components.dwHostNameLength == 0) return false;
    parts->host.assign(components.lpszHostName, components.dwHostNameLength);
    parts->port = components.nPort;
    parts->secure = components.nScheme == INTERNET_SCHEME_HTTPS;
    if (components.lpszUrlPath) parts->pathAndQuery.assign(components.lpszUrlPath, components.dwUrlPathLength);
    if (components.lpszExtraInfo) parts->pathAndQuery.append(components.lpszExtraInfo, components.dwExtraInfoLength);
    if (parts->pathAndQuery.empty()) parts->pathAndQuery = L"/";
    return true;
}

DWORD QueryNumberHeader(HINTERNET request, DWORD header, DWORD fallback) {
    DWORD value = 0, size = sizeof(value);
    if (!WinHttpQueryHeaders(request, header | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &value, &size,
                             WINHTTP_NO_HEADER_INDEX))
        return fallback;
    return value;
}

HttpExchangeResult FailureOf(DWORD error) {
    return error == ERROR_WINHTTP_TIMEOUT ? HttpExchangeResult::kTimedOut : HttpExchangeResult::kNoConnection;
}

}  // namespace

HttpExchangeResult RunHttpExchange(const HttpExchangeRequest& request, const HttpLimits& limits, std::string* answer) {
    answer->clear();
    const ULONGLONG deadline = GetTickCount64() + limits.totalMs;
    UrlParts url;
    if (!SplitUrl(request.url, &url)) return HttpExchangeResult::kBadUrl;

    ScopedInternet session(
        WinHttpOpen(L"Korvelia", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return HttpExchangeResult::kNoConnection;
    WinHttpSetTimeouts(session.Get(), limits.resolveMs, limits.connectMs, limits.sendMs, limits.receiveMs);
    ScopedInternet connection(WinHttpConnect(session.Get(), url.host.c_str(), url.port, 0));
    if (!connection) return HttpExchangeResult::kNoConnection;
    ScopedInternet http(WinHttpOpenRequest(connection.Get(), request.post ? L"POST" : L"GET", url.pathAndQuery.c_str(),
                                           nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                           url.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!http) return HttpExchangeResult::kNoConnection;
    WinHttpSetTimeouts(http.Get(), limits.resolveMs, limits.connectMs, limits.sendMs, limits.receiveMs);
    // Waiting for the status line has a bound of its own (90 s by default, none at all in some stacks).
    DWORD responseMs = limits.receiveMs;
    WinHttpSetOption(http.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs, sizeof(responseMs));
    // Set always: some stacks follow redirects without any limit of their own.
    DWORD redirects = limits.maxRedirects;
    WinHttpSetOption(http.Get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof(redirects));
    if (request.decompress) {
        DWORD flags = WINHTTP_DECOMPRESSION_FLAG_ALL;
        WinHttpSetOption(http.Get(), WINHTTP_OPTION_DECOMPRESSION, &flags, sizeof(flags));
    }

    std::wstring headers;
    if (request.post)
        headers = L"Content-Type: " + std::wstring(request.body.contentType.begin(), request.body.contentType.end());
    void* bodyBytes = request.post && !request.body.bytes.empty() ? const_cast<char*>(request.body.bytes.data())
                                                                  : WINHTTP_NO_REQUEST_DATA;
    DWORD bodySize = request.post ? static_cast<DWORD>(request.body.bytes.size()) : 0;
    if (!WinHttpSendRequest(http.Get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1), bodyBytes, bodySize, bodySize, 0) ||
        !WinHttpReceiveResponse(http.Get(), nullptr))
        return FailureOf(GetLastError());

    DWORD status = QueryNumberHeader(http.Get(), WINHTTP_QUERY_STATUS_CODE, 0);
    if (status < 200 || status > 299) return HttpExchangeResult::kBadStatus;
    // A declared length over the cap is refused before a byte of it is read.
    DWORD declared = QueryNumberHeader(http.Get(), WINHTTP_QUERY_CONTENT_LENGTH, 0);
    if (declared > limits.maxAnswerBytes) return HttpExchangeResult::kTooLarge;

    std::vector<char> buffer(64 * 1024);
    for (;;) {
        if (GetTickCount64() > deadline) return HttpExchangeResult::kTimedOut;
        // Ask what has arrived first: a read of a whole buffer would wait for a trickling server to fill it.
        DWORD available = 0, read = 0;
        if (!WinHttpQueryDataAvailable(http.Get(), &available) ||
            (available > 0 &&
             !WinHttpReadData(http.Get(), buffer.data(), static_cast<DWORD>(std::min<size_t>(available, buffer.size())),
                              &read))) {
            DWORD error = GetLastError();
            return error == ERROR_WINHTTP_TIMEOUT ? HttpExchangeResult::kTimedOut : HttpExchangeResult::kBroken;
        }
        if (read == 0) break;
        if (answer->size() + read > limits.maxAnswerBytes) return HttpExchangeResult::kTooLarge;
        answer->append(buffer.data(), read);
    }
    // A body shorter than its declared length was cut off by the server.
    if (declared != 0 && answer->size() < declared) return HttpExchangeResult::kBroken;
    return HttpExchangeResult::kAnswered;
}
