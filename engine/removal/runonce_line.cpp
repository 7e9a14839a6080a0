#include "engine/removal/runonce_line.h"

#include <stdio.h>

bool FormatRunOnceLine(const char* format, const std::string& path, size_t maxLine, std::string* line) {
    if (path.empty()) return false;
    std::string quoted;
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
        quoted += c;
        if (c == '%') quoted += '%';
    }
    int n = snprintf(nullptr, 0, format, quoted.c_str());
    if (n < 0 || static_cast<size_t>(n) > maxLine) return false;
    std::string out(static_cast<size_t>(n) + 1, '\0');
    snprintf(&out[0], out.size(), format, quoted.c_str());
    out.resize(static_cast<size_t>(n));
    line->swap(out);
    return true;
}
