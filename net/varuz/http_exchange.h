#pragma once
#include <windows.h>

#include <string>

#include "net/varuz/request_body.h"

// One synchronous HTTP exchange over WinHTTP, bounded in time and in answer size.

struct HttpLimits {
    DWORD resolveMs = 10000;
    DWORD connectMs = 10000;
    DWORD sendMs = 15000;
    DWORD receiveMs = 30000;  // the longest silence while waiting for or reading the answer
    DWORD totalMs = 60000;    // the whole exchange, however the server trickles its answer
    size_t maxAnswerBytes = 1024 * 1024;
    DWORD maxRedirects = 10;  // the stack's documented default; a redirect loop fails after this many
};

struct HttpExchangeRequest {
    std::wstring url;
    bool post = false;
    RequestBody body;         // sent with POST
    bool decompress = false;  // accept gzip/deflate answers and inflate them
};

enum class HttpExchangeResult {
    kAnswered,  // a 2xx status and the whole body within the limits
    kBadUrl,
    kNoConnection,
    kBadStatus,
    kTooLarge,
    kTimedOut,
    kBroken,  // the connection failed while the answer was being read
};

HttpExchangeResult RunHttpExchange(const HttpExchangeRequest& request, const HttpLimits& limits, std::string* answer);
