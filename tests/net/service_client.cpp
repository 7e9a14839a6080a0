#include "tests/net/service_client.h"

#include <windows.h>
#include <winhttp.h>

#include <cctype>

#include "cJSON.h"
#include "net/service_hosts.h"
#include "tests/harness/testing.h"

namespace service_client {
namespace {

struct Internet {
    explicit Internet(HINTERNET h) : handle(h) {}
    ~Internet() {
        if (handle) WinHttpCloseHandle(handle);
    }
    HINTERNET handle;
};

bool Exchange(const wchar_t* verb, const std::wstring& path, const std::string& body, std::string* answer) {
    std::wstring host = ServiceHosts::WebService();
    INTERNET_PORT port = 80;
    size_t colon = host.find(L':');
    if (colon != std::wstring::npos) {
        port = static_cast<INTERNET_PORT>(_wtoi(host.c_str() + colon + 1));
        host.resize(colon);
    }
    Internet session(WinHttpOpen(L"korvel-tests", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0));
    if (!session.handle) return false;
    Internet connection(WinHttpConnect(session.handle, host.c_str(), port, 0));
    Internet request(connection.handle
                         ? WinHttpOpenRequest(connection.handle, verb, path.c_str(), nullptr, nullptr, nullptr, 0)
                         : nullptr);
    if (!request.handle) return false;
    void* data = body.empty() ? nullptr : const_cast<char*>(body.data());
    if (!WinHttpSendRequest(request.handle, nullptr, 0, data, static_cast<DWORD>(body.size()),
                            static_cast<DWORD>(body.size()), 0) ||
        !WinHttpReceiveResponse(request.handle, nullptr))
        return false;
    char buffer[16384];
    DWORD read = 0;
    if (answer) answer->clear();
    while (WinHttpReadData(request.handle, buffer, sizeof(buffer), &read) && read > 0)
        if (answer) answer->append(buffer, read);
    return true;
}

std::string Field(const cJSON* object, const char* name) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) ? item->valuestring : "";
}

std::map<std::string, std::string> HeaderFields(const cJSON* request) {
    std::map<std::string, std::string> headers;
    const cJSON* header = nullptr;
    cJSON_ArrayForEach(header, cJSON_GetObjectItemCaseSensitive(request, "headers")) {
        std::string name = header->string ? header->string : "";
        for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (cJSON_IsString(header)) headers[name] = header->valuestring;
    }
    return headers;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

std::wstring NetLibPath() { return testing_support::BinDir() + L"\\netlib\\VarUZ.dll"; }

bool Reset() { return Exchange(L"POST", L"/__control/reset", std::string(), nullptr); }

bool SetAnswer(const std::string& path, const std::string& answer) {
    cJSON* json = cJSON_Parse(answer.c_str());
    if (!json) return false;
    cJSON_AddStringToObject(json, "path", path.c_str());
    char* text = cJSON_PrintUnformatted(json);
    bool ok = text && Exchange(L"POST", L"/__control/answer", text, nullptr);
    cJSON_free(text);
    cJSON_Delete(json);
    return ok;
}

std::vector<RecordedRequest> Requests(const std::string& path) {
    std::vector<RecordedRequest> requests;
    std::string answer;
    if (!Exchange(L"GET", L"/__control/requests" + (path.empty() ? std::wstring() : L"?path=" + Widen(path)),
                  std::string(), &answer))
        return requests;
    cJSON* json = cJSON_Parse(answer.c_str());
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, json) {
        requests.push_back({Field(item, "method"), Field(item, "host"), Field(item, "path"), Field(item, "query"),
                            Field(item, "body"), Field(item, "decoded"), HeaderFields(item)});
    }
    cJSON_Delete(json);
    return requests;
}

std::map<std::string, std::string> QueryFields(const std::string& query) {
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        std::string pair = query.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t equals = pair.find('=');
        if (!pair.empty()) fields[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return fields;
}

std::vector<RecordedRequest> WaitForRequests(const std::string& path, size_t count, unsigned timeoutMs) {
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    std::vector<RecordedRequest> requests = Requests(path);
    while (requests.size() < count && GetTickCount64() < deadline) {
        Sleep(100);
        requests = Requests(path);
    }
    return requests;
}

}  // namespace service_client
