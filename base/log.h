#pragma once
#include <deque>
#include <string>

#include "base/lock.h"
#include "base/scoped.h"

// The uninstaller's diagnostic log ("korvel_uninst.log" in the temporary directory). Every line is
// time-stamped and reaches the file at once, converted to the code page of the runtime locale; a
// character that code page cannot carry becomes the code page's default character ("?"), so a line is
// never cut. The file stays open between lines (appending only, shared with other writers and
// readers): a burst of lines costs one open, and each line is still handed to the system as it is
// logged, so a crash loses nothing that was logged. A link or a second name put in the log's place
// (the temporary directory is the user's) is never written through. Lines that cannot be written (a full
// temporary drive, a refused file) wait in memory, the header first, and go out with the next write that
// succeeds; beyond kMaxKept the oldest are dropped, and the file then says how many.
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
    // Writes the pending lines; true when all of them reached the file. What the system did not take
    // (also the rest of a line it took only in part) stays pending for the next call.
    bool WriteOut();
    // Closes the file; the next line opens it again.
    void Close();

    // The bytes a line becomes in the file: "\n" as CR LF, the text in `codePage` (0: the "C" locale,
    // where only characters below 256 pass), unrepresentable characters as the default character.
    static std::string Encode(const std::wstring& text, unsigned codePage);

    static constexpr size_t kMaxMessage = 511;
    static constexpr size_t kMaxPending = 100;
    // Lines kept while the file cannot be written: about a megabyte at most.
    static constexpr size_t kMaxKept = 1000;
    static constexpr unsigned long long kMaxFileSize = 1ull << 30;

private:
    bool EnsureFile();
    // Appends `bytes` to the file; what the system did not take is kept as the first thing to write next.
    bool WritePiece(std::string bytes);

    _BaseModule::CCriticalSection m_lock;
    std::deque<std::wstring> m_pending;
    std::string m_unwritten;  // the encoded rest of a piece the system took only in part (or not at all)
    size_t m_dropped = 0;     // lines dropped beyond kMaxKept since the last successful write
    std::wstring m_path;
    ScopedHandle m_file;
    bool m_headerPending = true;
};

// The process-wide logger: made on first use (before start-up runs) and never destroyed, as threads
// that outlive the run (a helper call abandoned on its time-out, a statistics report) may still log
// while the process ends. The end of the run writes what is pending itself (WriteOut).
CSmartLogger& Logger();

// printf-style wide format; a message longer than 511 characters is dropped entirely.
void Log(const wchar_t* format, ...);
