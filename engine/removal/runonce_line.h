#pragma once
#include <stddef.h>

#include <string>

// One line of the run-once batch, free of the platform (also built and fuzzed natively).

// The line formats (printf, one "%s"); the blank before CR LF is part of the format.
namespace RunOnceLine {
constexpr char kDeleteFile[] = "del /q \"%s\" \r\n";
constexpr char kRemoveTree[] = "rd /s /q \"%s\" \r\n";
constexpr char kRemoveEmptyDir[] = "rd /q \"%s\" \r\n";
}  // namespace RunOnceLine

// `format` with the path bytes `path`, each "%" in it doubled so that cmd reads it as itself and not
// as a variable. False when the path is empty, holds a control character or a double quote (neither
// can stay inside the quoted name), or the line is longer than `maxLine` bytes.
bool FormatRunOnceLine(const char* format, const std::string& path, size_t maxLine, std::string* line);
