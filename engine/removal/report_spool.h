#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/scoped.h"

// One list of the run summary kept outside memory: each path goes, as the JSON string the summary prints
// for it, to a temporary file of the run as soon as it is added, so that removing a product of a hundred
// thousand files costs no more memory than removing one of ten. The file is made on the first path
// (deleted when its handle closes); when it cannot be made the paths stay in memory. Not locked: its
// owner serialises the calls.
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
    std::string m_pending;              // written out in blocks
    std::vector<std::string> m_memory;  // only when no file could be made
    size_t m_count = 0;
};
