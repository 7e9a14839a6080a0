#include "base/ini_file.h"

#include <windows.h>

#include <vector>

#include "base/entry_handle.h"
#include "base/ini_text.h"
#include "base/log.h"
#include "base/text.h"

namespace {

// Settings files hold a few lines; anything larger is not one of the product's.
constexpr DWORD kMaxIniBytes = 1u << 20;

enum class IniEncoding { kAnsi, kUtf8, kUtf16 };

// The file's bytes cut into lines, each with its own line end, as read: lines that do not change are
// written back byte for byte.
struct IniLines {
    IniEncoding encoding = IniEncoding::kAnsi;
    std::string bom;
    std::vector<std::string> raw;    // each line with its line end ("\n" or "\r\n" in the file's encoding)
    std::vector<std::wstring> text;  // the same lines decoded, without line ends
};

std::string Encode(const std::wstring& text, IniEncoding encoding) {
    switch (encoding) {
        case IniEncoding::kUtf16:
            return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        case IniEncoding::kUtf8:
            return WideToUtf8(text);
        default:
            return WideToAnsi(text);
    }
}

std::wstring Decode(const std::string& bytes, IniEncoding encoding) {
    switch (encoding) {
        case IniEncoding::kUtf16:
            return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        case IniEncoding::kUtf8:
            return Utf8ToWideText(bytes);
        default:
            return AnsiToWide(bytes);
    }
}

bool EndsWith(const std::string& bytes, const std::string& suffix) {
    return bytes.size() >= suffix.size() && bytes.compare(bytes.size() - suffix.size(), suffix.size(), suffix) == 0;
}

IniLines SplitLines(const std::string& bytes) {
    IniLines lines;
    size_t begin = 0;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        lines.encoding = IniEncoding::kUtf16;
        begin = 2;
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        lines.encoding = IniEncoding::kUtf8;
        begin = 3;
    }
    lines.bom = bytes.substr(0, begin);
    const std::string lf = Encode(L"\n", lines.encoding), cr = Encode(L"\r", lines.encoding);
    // A unit is a byte, or two in UTF-16 (an odd last byte stays with the last line, undecoded).
    const size_t unit = lf.size();
    while (begin < bytes.size()) {
        size_t end = begin;
        while (end + unit <= bytes.size() && bytes.compare(end, unit, lf) != 0) end += unit;
        end = end + unit <= bytes.size() ? end + unit : bytes.size();
        std::string raw = bytes.substr(begin, end - begin);
        std::string content = raw;
        if (EndsWith(content, lf)) content.resize(content.size() - lf.size());
        if (EndsWith(content, cr)) content.resize(content.size() - cr.size());
        lines.text.push_back(Decode(content, lines.encoding));
        lines.raw.push_back(std::move(raw));
        begin = end;
    }
    return lines;
}

// The whole file with "key=value" placed (base/ini_text.h).
std::string WithValue(const IniLines& lines, const std::wstring& section, const std::wstring& key,
                      const std::wstring& value) {
    const std::string crlf = Encode(L"\r\n", lines.encoding), lf = Encode(L"\n", lines.encoding);
    const std::string entry = Encode(key + L"=" + value, lines.encoding);
    const IniPlacement place = PlaceIniKey(lines.text, section, key);
    std::string out = lines.bom;
    // Added lines end in CR LF; a last line without a line end gets one before them.
    auto add = [&](const std::string& line) {
        if (out.size() > lines.bom.size() && !EndsWith(out, lf)) out += crlf;
        out += line + crlf;
    };
    for (size_t i = 0; i < lines.raw.size(); ++i) {
        const std::string& raw = lines.raw[i];
        if (place.kind == IniPlacement::kInsertBefore && place.line == i) add(entry);
        if (place.kind == IniPlacement::kReplaceLine && place.line == i)
            out += entry + (EndsWith(raw, crlf) ? crlf : EndsWith(raw, lf) ? lf : std::string());
        else
            out += raw;
    }
    if (place.kind == IniPlacement::kInsertBefore && place.line == lines.raw.size()) add(entry);
    if (place.kind == IniPlacement::kAppendSection) {
        add(Encode(L"[" + section + L"]", lines.encoding));
        add(entry);
    }
    return out;
}

bool ReadAll(HANDLE file, std::string* bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxIniBytes) return false;
    bytes->assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    return bytes->empty() ||
           (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) && read == bytes->size());
}

bool ReplaceContent(HANDLE file, const std::string& bytes) {
    LARGE_INTEGER start{};
    DWORD written = 0;
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size() && SetEndOfFile(file);
}

}  // namespace

bool WriteIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    if (!section || !key || !value || !IsWritableIniEntry(section, key, value)) {
        Log(L"skip writing %s: the entry would not stay one line", file.c_str());
        return false;
    }
    // Checked, read and written through this one handle: nothing can be swapped in under the name
    // between the check and the write, and no other writer gets in meanwhile (readers may).
    ScopedHandle own = OpenOwnFile(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, true);
    if (!own.IsValid()) {
        Log(L"skip writing %s: not a file of its own, error=%d", file.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    std::string bytes;
    if (!ReadAll(own.Get(), &bytes)) {
        Log(L"skip writing %s: cannot be read as a settings file, error=%d", file.c_str(),
            static_cast<int>(GetLastError()));
        return false;
    }
    if (!ReplaceContent(own.Get(), WithValue(SplitLines(bytes), TrimSpace(section), TrimSpace(key), value))) {
        Log(L"write %s failed, error=%d", file.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}
