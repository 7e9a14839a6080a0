#include "base/log.h"

#include <shlobj.h>
#include <locale.h>
#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

#include <new>

#include "base/entry_handle.h"

namespace {

std::wstring TimeStamp() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t buf[32];
    swprintf(buf, 32, L"%04d-%02d-%02d %02d:%02d:%02d ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return buf;
}

// Deletes the log when it has grown too large. Opened without sharing, as the size counts only when we
// could own the file, and deleted through that handle: a link under the log's name is never opened.
void DeleteWhenTooLarge(const std::wstring& path, unsigned long long limit) {
    ScopedHandle file = OpenOwnFile(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, false);
    LARGE_INTEGER size{};
    if (file.IsValid() && GetFileSizeEx(file.Get(), &size) && static_cast<unsigned long long>(size.QuadPart) > limit)
        DeleteByHandle(file.Get());
}

bool DirectoryExists(const std::wstring& dir) {
    DWORD attrs = GetFileAttributesW(dir.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ParentDirectory(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// "\n" becomes CR LF, as a text-mode stream writes it.
std::wstring WithCrLf(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size() + 2);
    for (wchar_t c : text) {
        if (c == L'\n') result += L'\r';
        result += c;
    }
    return result;
}

}  // namespace

std::string CSmartLogger::Encode(const std::wstring& text, unsigned codePage) {
    std::wstring wide = WithCrLf(text);
    std::string bytes;
    if (wide.empty()) return bytes;
    if (codePage == 0) {  // the "C" locale passes the first 256 code points through as bytes
        bytes.reserve(wide.size());
        for (wchar_t c : wide) bytes += c < 256 ? static_cast<char>(c) : '?';
        return bytes;
    }
    // The conversion the runtime's own wide output uses (best-fit mappings included), except that an
    // unmappable character takes the default character instead of ending the line.
    int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        for (wchar_t c : wide) bytes += c < 128 ? static_cast<char>(c) : '?';
        return bytes;
    }
    bytes.resize(n);
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

void CSmartLogger::Open(const std::wstring& path) {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_file.Reset();
    m_path = path;
    DeleteWhenTooLarge(path, kMaxFileSize);
}

void CSmartLogger::Close() {
    _BaseModule::CAutoLocker guard(&m_lock);
    m_file.Reset();
}

size_t CSmartLogger::AppendLine(const std::wstring& text) {
    _BaseModule::CAutoLocker guard(&m_lock);
    std::wstring line = TimeStamp() + text;
    if (line.empty() || line.back() != L'\n') line += L'\n';
    m_pending.push_back(std::move(line));
    if (m_pending.size() > kMaxKept) {
        m_pending.pop_front();
        ++m_dropped;
    }
    if (m_pending.size() > kMaxPending) WriteOut();
    return m_pending.size();
}

bool CSmartLogger::EnsureFile() {
    if (m_file.IsValid()) return true;
    std::wstring dir = ParentDirectory(m_path);
    if (!dir.empty() && !DirectoryExists(dir)) SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
    if (!dir.empty() && !DirectoryExists(dir)) return false;
    // Append-only access: every write lands at the current end, also beside another process's lines.
    // The temporary directory is the user's: a link or second name put there in place of the log is
    // refused, and the lines wait rather than go into the file it leads to.
    m_file = OpenOwnFile(m_path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true);
    return m_file.IsValid();
}

bool CSmartLogger::WritePiece(std::string bytes) {
    if (bytes.empty()) return true;
    DWORD done = 0;
    if (WriteFile(m_file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size())
        return true;
    // A full drive may take part of a piece: the rest follows it at the file's end later, so the
    // line comes out whole and nothing twice.
    m_unwritten = bytes.substr(done < bytes.size() ? done : bytes.size());
    m_file.Reset();  // opened afresh for the next attempt
    return false;
}

bool CSmartLogger::WriteOut() {
    _BaseModule::CAutoLocker guard(&m_lock);
    if (m_path.empty() || !EnsureFile()) return false;  // kept for the next attempt

    // The code page of the runtime locale (936 after start-up's "chs"), as text-mode output used.
    const unsigned codePage = ___lc_codepage_func();
    // In the file's order: the rest of an earlier piece, the header, the count of lines lost
    // meanwhile, the lines. Each piece leaves the queue before it is written: what the system does not
    // take comes back as m_unwritten, ahead of everything still queued.
    std::string rest;
    rest.swap(m_unwritten);
    if (!WritePiece(std::move(rest))) return false;
    if (m_headerPending) {
        m_headerPending = false;
        if (!WritePiece(
                Encode(L"\r\n================== Start Log:" + TimeStamp() + L" ==================\n", codePage)))
            return false;
    }
    if (m_dropped > 0) {
        wchar_t note[96];
        _snwprintf(note, 96, L"log: %u lines dropped while the log could not be written\n",
                   static_cast<unsigned>(m_dropped));
        note[95] = L'\0';
        m_dropped = 0;
        if (!WritePiece(Encode(TimeStamp() + note, codePage))) return false;
    }
    // The waiting lines go in one write: a line per write would cost a system call per removed file.
    std::string lines;
    for (const std::wstring& line : m_pending) lines += Encode(line, codePage);
    m_pending.clear();
    return WritePiece(std::move(lines));
}

CSmartLogger& Logger() {
    // Placed in static storage and never destroyed (no destructor runs at exit); constructing it
    // cannot fail.
    alignas(CSmartLogger) static unsigned char storage[sizeof(CSmartLogger)];
    static CSmartLogger* const logger = new (storage) CSmartLogger;
    return *logger;
}

void Log(const wchar_t* format, ...) {
    if (!format) return;
    wchar_t buffer[CSmartLogger::kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(buffer, CSmartLogger::kMaxMessage + 1, format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) > CSmartLogger::kMaxMessage) return;
    buffer[n] = L'\0';
    CSmartLogger& logger = Logger();
    logger.AppendLine(buffer);
    logger.WriteOut();
}
