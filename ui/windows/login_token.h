#pragma once
#include <string>

// The product's per-user login token: section "login" of "config.set" in the folder "Orbwp" under the
// roaming application data, which the product reads to log the user in.
namespace LoginToken {

// The file's path (the folder is created when missing); empty when the folder cannot be found.
std::wstring FilePath();
// The stored "token" (at most 1023 characters); empty when there is none.
std::wstring Read(const std::wstring& file);
// Enciphers `openid` (UTF-8) as the token and stores it with `openkey` (ANSI code page bytes) as
// "token_key". The token of a failed encipherment is empty.
void Write(const std::wstring& file, const std::string& openid, const std::string& openkey);

}  // namespace LoginToken
