#pragma once
#include <string>

// One answer of the product web service to the retention forms (UTF-8 JSON), read leniently.
struct WebAnswer {
    bool parsed = false;   // false: not JSON (the form stays as it is)
    bool ok = false;       // "errno" is the number 0; missing or mistyped counts as a failure
    std::wstring message;  // "msg", empty when missing
    bool hasData = false;  // "data" is an object
    std::string openid;    // "data"."openid_encrypt_self", empty when missing
    std::string openkey;   // "data"."openkey", empty when missing
};

WebAnswer ParseWebAnswer(const char* body);
