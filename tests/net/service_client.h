#pragma once
#include <map>
#include <string>
#include <vector>

// The tests' side of the reference web services: set answers, read what reached them. Talks to the
// host the program was built with, through WinHTTP directly (not through the library under test).
namespace service_client {

struct RecordedRequest {
    std::string method, host, path, query, body, decoded;
    std::map<std::string, std::string> headers;  // names in lower case
};

// Default answers and an empty request log.
bool Reset();
// `answer` is the JSON of an answer without its path: {"mode": "json", "body": {...}}, {"mode": "silent"}...
bool SetAnswer(const std::string& path, const std::string& answer);
std::vector<RecordedRequest> Requests(const std::string& path = std::string());
// The fields of a query text, undecoded.
std::map<std::string, std::string> QueryFields(const std::string& query);
// The network library as the build made it (bin\netlib\VarUZ.dll).
std::wstring NetLibPath();
// Waits until at least `count` requests reached `path`, at most `timeoutMs`.
std::vector<RecordedRequest> WaitForRequests(const std::string& path, size_t count, unsigned timeoutMs);

}  // namespace service_client
