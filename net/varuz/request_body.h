#pragma once
#include <string>
#include <vector>

// The body of a request that carries parameters (task kind 2): a URL-encoded form, or multipart form
// data as soon as one data field is present.

struct TextParam {
    std::string name;  // bytes as the caller gave them (ANSI code page or UTF-8)
    std::string value;
};

struct DataParam {
    std::string name;
    std::string bytes;
    std::string fileName;     // only its last path component goes to the server
    std::string contentType;  // empty: application/octet-stream
};

struct RequestBody {
    std::string contentType;  // the Content-Type header value
    std::string bytes;
};

// Percent-encodes every byte outside the unreserved set of RFC 3986.
std::string FormEncode(const std::string& bytes);
// `boundary` is given by the caller so tests can predict the body.
RequestBody BuildRequestBody(const std::vector<TextParam>& texts, const std::vector<DataParam>& data,
                             const std::string& boundary);
