#pragma once
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/scoped.h"

// The uninstaller's diagnostic log ("korvel_uninst.log" in the temporary directory). Every line is
// time-stamped and reaches the file at once, converted to the code page of the runtime locale; a
// character that code page cannot carry becomes the code page's default character ("?"), so a line is
// never cut. The file stays open between lines (appending only, shared with other writers and
// readers): a burst of lines costs one open, and each line is still handed to the system as it is
// logged, so a crash loses nothing that was logged. A link or a second name put in the log's place
// (the temporary directory is the user's) is never written through: the lines are dropped instead.
class CSmartLogger {
public:
    CSmartLogger() = default;
    virtual ~CSmartLogger() = default;
    CSmartLogger(const CSmartLogger&) = delete;
    CSmartLogger& operator=(const CSmartLogger&) = delete;

    // Remembers the path (closing a file opened for another one); deletes an existing file larger
    // than 1 GiB.
    void Open(const std::wstring& path);
    // Adds the time stamp (and a newline when missing); writes when more than 100 lines wait.
    size_t AppendLine(const std::wstring& text);
    // Writes the pending lines; true when the file was written. Pending lines are dropped either way,
    // except while the log is not open yet.
    bool WriteOut();
    // Closes the file; the next line opens it again.
    void Close();

    // The bytes a line becomes in the file: "\n" as CR LF, the text in `codePage` (0: the "C" locale,
    // where only characters below 256 pass), unrepresentable characters as the default character.
    static std::string Encode(const std::wstring& text, unsigned codePage);

    static constexpr size_t kMaxMessage = 511;
    static constexpr size_t kMaxPending = 100;
    static constexpr unsigned long long kMaxFileSize = 1ull << 30;

private:
    bool EnsureFile();

    _BaseModule::CCriticalSection m_lock;
    std::vector<std::wstring> m_pending;
    std::wstring m_path;
    ScopedHandle m_file;
    bool m_headerPending = true;
};

// The process-wide logger (a static object, alive before start-up runs).
CSmartLogger& Logger();

// printf-style wide format; a message longer than 511 characters is dropped entirely.
void Log(const wchar_t* format, ...);
