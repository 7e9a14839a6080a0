#include "ui/windows/login_token.h"

#include <windows.h>
#include <shlobj.h>

#include "base/cipher.h"
#include "base/ini_file.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"

namespace LoginToken {
namespace {
constexpr wchar_t kSection[] = L"login";
constexpr wchar_t kTokenKeyText[] = L"C4A90E2D-35B8-4E7C-9F06-D1E83B5A27C4";
}  // namespace

std::wstring FilePath() {
    const std::wstring appData = Paths::ShellFolder(CSIDL_APPDATA, true);
    if (appData.empty()) return std::wstring();
    std::wstring folder = Paths::Join(appData, L"Orbwp");
    if (!Paths::DirectoryExists(folder)) CreateDirectoryW(folder.c_str(), nullptr);
    return Paths::Join(folder, L"config.set");
}

std::wstring Read(const std::wstring& file) {
    wchar_t token[1024] = {};
    GetPrivateProfileStringW(kSection, L"token", L"", token, ARRAYSIZE(token), file.c_str());
    return token;
}

void Write(const std::wstring& file, const std::string& openid, const std::string& openkey) {
    std::wstring token = EncryptText(Utf8ToWideText(openid), kTokenKeyText);
    if (token.empty()) Log(L"PhoneInputWnd::ParseData token encrypt fail");
    WriteIniString(file, kSection, L"token", token.c_str());
    WriteIniString(file, kSection, L"token_key", AnsiToWide(openkey).c_str());
}

}  // namespace LoginToken
