#pragma once
#include <string>

// Deletions that Windows carries out at the next restart, and the paths this process asked for.

// MoveFileExW(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT); the path is remembered, so that the folder
// holding it is never moved aside afterwards (CutToTemp refuses it). A link (opened by handle and
// checked, base/entry_handle.h) is refused with a log line. True when the request was recorded.
bool ScheduleDeleteAtRestart(const std::wstring& path);
// True when a path scheduled for the restart in this run lies below `directory`: moving the
// directory would leave that entry's scheduled path empty and the entry itself for good.
bool HoldsScheduledEntry(const std::wstring& directory);
