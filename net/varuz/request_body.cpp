#include "net/varuz/request_body.h"

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

std::string BaseName(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Quotes and line breaks would end the header parameter early.
std::string HeaderSafe(const std::string& text) {
    std::string safe;
    for (char c : text) safe += (c == '"' || c == '\r' || c == '\n') ? '_' : c;
    return safe;
}

}  // namespace

std::string FormEncode(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

RequestBody BuildRequestBody(const std::vector<TextParam>& texts, const std::vector<DataParam>& data,
                             const std::string& boundary) {
    RequestBody body;
    if (data.empty()) {
        body.contentType = "application/x-www-form-urlencoded";
        for (const TextParam& p : texts) {
            if (!body.bytes.empty()) body.bytes += '&';
            body.bytes += FormEncode(p.name) + "=" + FormEncode(p.value);
        }
        return body;
    }
    body.contentType = "multipart/form-data; boundary=" + boundary;
    for (const TextParam& p : texts) {
        body.bytes += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + HeaderSafe(p.name) +
                      "\"\r\n\r\n" + p.value + "\r\n";
    }
    for (const DataParam& d : data) {
        body.bytes += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + HeaderSafe(d.name) +
                      "\"; filename=\"" + HeaderSafe(BaseName(d.fileName)) + "\"\r\nContent-Type: " +
                      (d.contentType.empty() ? std::string("application/octet-stream") : HeaderSafe(d.contentType)) +
                      "\r\n\r\n" + d.bytes + "\r\n";
    }
    body.bytes += "--" + boundary + "--\r\n";
    return body;
}
