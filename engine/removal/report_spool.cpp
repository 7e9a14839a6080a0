#include "engine/removal/report_spool.h"

#include "base/paths.h"

namespace {

constexpr size_t kBlock = 64 * 1024;
constexpr size_t kHeadPaths = 1024;

// A new file of our own in the temporary folder: a fresh name, nothing already there opened (a link
// included), no other opener, gone when closed.
ScopedHandle CreateSpoolFile() {
    std::wstring path = Paths::NewGuidTempName(Paths::TempDirectory());
    if (path.empty()) return ScopedHandle();
    return ScopedHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

bool WriteWhole(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                             written == bytes.size());
}

}  // namespace

void CReportSpool::Add(const std::string& json) {
    ++m_count;
    if (m_head.size() < kHeadPaths) {
        m_head.push_back(json);
        return;
    }
    if (!m_file.IsValid() && !m_fileFailed) {
        m_file = CreateSpoolFile();
        m_fileFailed = !m_file.IsValid();
    }
    if (m_fileFailed) {
        m_tail.push_back(json);
        return;
    }
    // A JSON string holds no raw line break: one string a line.
    m_pending += json;
    m_pending += '\n';
    if (m_pending.size() >= kBlock) Flush();
}

bool CReportSpool::Flush() {
    if (m_pending.empty()) return true;
    if (WriteWhole(m_file.Get(), m_pending)) {
        m_pending.clear();
        return true;
    }
    // What cannot go to the file stays in memory, after what the file holds.
    m_fileFailed = true;
    size_t from = 0;
    for (size_t end; (end = m_pending.find('\n', from)) != std::string::npos; from = end + 1)
        m_tail.push_back(m_pending.substr(from, end - from));
    m_pending.clear();
    return false;
}

bool CReportSpool::ForEach(const std::function<void(const std::string&)>& each) {
    bool whole = true;
    for (const std::string& json : m_head) each(json);
    if (m_file.IsValid()) {
        Flush();
        LARGE_INTEGER end = {}, start = {};
        whole = SetFilePointerEx(m_file.Get(), start, &end, FILE_CURRENT) &&
                SetFilePointerEx(m_file.Get(), start, nullptr, FILE_BEGIN);
        std::string block(kBlock, '\0'), line;
        DWORD read = 0;
        while (whole && ReadFile(m_file.Get(), block.data(), kBlock, &read, nullptr) && read > 0) {
            for (DWORD i = 0; i < read; ++i) {
                if (block[i] != '\n') {
                    line += block[i];
                    continue;
                }
                each(line);
                line.clear();
            }
        }
        // Later strings are appended where reading stopped.
        whole = whole && line.empty() && SetFilePointerEx(m_file.Get(), end, nullptr, FILE_BEGIN);
    }
    for (const std::string& json : m_tail) each(json);
    return whole;
}
