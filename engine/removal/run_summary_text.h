#pragma once
#include <string>

// Recognises the run summary that "/REPORT=<file>" writes (engine/removal/run_report.h), free of the platform
// (also built and fuzzed natively). The file named by the switch may be anyone's: only a summary of an
// earlier run is ever replaced.

// True when `utf8` is a JSON object with the summary's keys: "road" (a string), "completed" (true or
// false), "counts" (an object with the numbers "removed", "scheduled", "left_alone" and "failed") and
// the four lists of those names (arrays). Other keys may be present.
bool IsRunSummaryText(const std::string& utf8);
