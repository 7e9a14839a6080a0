#include "tests/harness/testing.h"

#include <vector>

#include "base/dir_tree.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "base/scoped.h"

namespace testing_support {

std::wstring BinDir() { return KORVEL_TEST_BIN_DIR; }
std::wstring SourceDir() { return KORVEL_TEST_SOURCE_DIR; }

ScratchDir::ScratchDir() {
    m_path = Paths::NewGuidTempName(Paths::TempDirectory() + L"korvel_tests");
    CreateDirectoryW((Paths::TempDirectory() + L"korvel_tests").c_str(), nullptr);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

ScratchDir::~ScratchDir() { RemoveTree(m_path); }

std::wstring ScratchDir::operator/(const std::wstring& name) const { return Paths::Join(m_path, name); }

bool RemoveTree(const std::wstring& dir) { return RemoveDirectoryTree(dir); }

bool RunChild(const std::wstring& commandLine, DWORD timeoutMs, DWORD* exitCode) {
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    ScopedHandle process(pi.hProcess), thread(pi.hThread);
    if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 1);
        WaitForSingleObject(process.Get(), 5000);
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    if (exitCode) *exitCode = code;
    return true;
}

std::wstring UninstallLogPath() { return Paths::TempDirectory() + Product::kLogFileName; }

std::string UninstallLogText() { return ReadFileBytes(UninstallLogPath()); }

std::string WaitForUninstallEnd(ULONGLONG deadline) {
    for (;;) {
        std::string log = UninstallLogText();
        if (log.find("CMainWnd::OnClose finish") != std::string::npos || GetTickCount64() >= deadline) return log;
        Sleep(100);
    }
}

void RemoveInstalledProduct(const std::wstring& dir) {
    RemoveTree(dir);
    Registry::DeleteTree(HKEY_LOCAL_MACHINE, Product::kAppPathsKey);
}

bool InstallProduct(const std::wstring& dir, const std::wstring& arguments) {
    DWORD code = 1;
    std::wstring line = L"\"" + Paths::Join(BinDir(), L"korvel_setup.exe") + L"\" \"/dir=" + dir + L"\"";
    if (!arguments.empty()) line += L" " + arguments;
    return RunChild(line, 60000, &code) && code == 0 && Paths::FileExists(Paths::Join(dir, Product::kMainProgram));
}

bool RunSelfProbe(const std::wstring& testName, const wchar_t* variable, const std::wstring& outFile) {
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    SetEnvironmentVariableW(variable, outFile.c_str());
    DWORD code = 1;
    bool ran = RunChild(L"\"" + std::wstring(self) + L"\" --gtest_filter=" + testName, 60000, &code);
    SetEnvironmentVariableW(variable, nullptr);
    return ran && code == 0;
}

HANDLE StartReady(const std::wstring& commandLine, DWORD timeoutMs) {
    const std::wstring dir = Paths::TempDirectory() + L"korvel_tests";
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring ready = Paths::NewGuidTempName(dir);
    if (ready.empty()) return nullptr;
    std::wstring line = commandLine + L" \"/ready=" + ready + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
    ScopedHandle process(pi.hProcess), thread(pi.hThread);
    // Also stops early when the program ends without getting ready.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!Paths::FileExists(ready) && GetTickCount64() < deadline &&
           WaitForSingleObject(process.Get(), 50) == WAIT_TIMEOUT) {
    }
    const bool isReady = Paths::FileExists(ready);
    DeleteFileW(ready.c_str());
    if (!isReady) {
        TerminateProcess(process.Get(), 1);
        WaitForSingleObject(process.Get(), 5000);
        return nullptr;
    }
    return process.Release();
}

std::string ReadFileBytes(const std::wstring& path) {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    if (!file.IsValid()) return bytes;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.IsValid()) return false;
    DWORD written = 0;
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::wstring UnixNameOf(const std::wstring& path) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    auto unixName =
        reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    char* name = unixName ? unixName(path.c_str()) : nullptr;
    if (!name) return std::wstring();
    std::wstring result = Utf8ToWide(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

ScopedRegistryTree::ScopedRegistryTree(HKEY root, std::wstring subKey) : m_root(root), m_subKey(std::move(subKey)) {
    Registry::DeleteTree(m_root, m_subKey);
}

ScopedRegistryTree::~ScopedRegistryTree() { Registry::DeleteTree(m_root, m_subKey); }

std::wstring PendingFileRenames() {
    ScopedRegKey key;
    if (Registry::OpenKey(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", KEY_QUERY_VALUE,
                          &key) != ERROR_SUCCESS)
        return std::wstring();
    DWORD bytes = 0;
    if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::wstring();
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(&text[0]),
                     &bytes);
    for (wchar_t& ch : text)
        if (ch == L'\0') ch = L'|';
    return text;
}

}  // namespace testing_support
