#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/scoped.h"

// One list of the run summary kept outside memory: past its first thousand, each path goes, as the JSON
// string the summary prints for it, to a temporary file of the run as soon as it is added, so that
// removing a product of a hundred thousand files costs no more memory than removing one of ten thousand.
// A run of a few hundred files makes no file; the file is deleted when its handle closes, and when it
// cannot be made or written the paths stay in memory. Not locked: its owner serialises the calls.
class CReportSpool {
public:
    CReportSpool() = default;
    CReportSpool(const CReportSpool&) = delete;
    CReportSpool& operator=(const CReportSpool&) = delete;

    // `json` is one JSON string value ("..." with its quotes), as cJSON prints it.
    void Add(const std::string& json);
    size_t Count() const { return m_count; }
    // Calls `each` with every string added, in order; false when the file could not be read back whole.
    bool ForEach(const std::function<void(const std::string&)>& each);

private:
    bool Flush();

    ScopedHandle m_file;
    bool m_fileFailed = false;
    std::vector<std::string> m_head;  // the first paths, before any file
    std::string m_pending;            // written out in blocks
    std::vector<std::string> m_tail;  // what the file could not take
    size_t m_count = 0;
};
