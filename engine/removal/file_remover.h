#pragma once
#include <functional>
#include <string>

#include "engine/removal/removal_types.h"

struct DirEntry;

// The engine's ways of getting rid of files and directory trees, with the fallbacks for what Windows
// keeps locked: attributes reset, deletion through the shell, moving aside (engine/removal/aside_move.h) and
// deletion at the next restart (engine/removal/restart_schedule.h). What still stays goes to the run-once
// batch (engine/removal/runonce_batch.h); the installation directory has rules of its own
// (engine/removal/install_dir_removal.h). Paths are full paths of at most MAX_PATH characters; nothing here
// asks the user anything. Tree operations refuse a directory that IsProtectedDirectory
// (engine/removal/removal_guard.h) names, with a log line. Every entry is opened itself, checked and deleted
// through its own handle (engine/removal/removal_delete.h): links (junctions, symbolic links, any reparse
// point, and Wine's host links that look like plain files) are never followed by any of them: a link
// is removed itself or left with a log line, and a tree that holds one never goes to the shell delete
// or to a move. What each operation removes, schedules, leaves alone or fails on is recorded in
// RunReport() (engine/removal/run_report.h); an entry counts as removed once its name is gone.

// --- One path ---------------------------------------------------------------------------------

// Deletes a file now (attributes reset on the second try) or schedules it for the next restart.
// True when the file is gone; false when it had to be scheduled.
bool DeleteFileOrSchedule(const std::wstring& path);
// The same for a file of the product, whose name a reinstall before the restart may fill again: a
// file that stays is moved aside and scheduled under its aside name (engine/removal/aside_move.h), and
// under its own name only when it cannot be moved.
bool DeleteFileOrScheduleAside(const std::wstring& path);
// Deletes a file, or an empty directory; true when the path is gone by this call or was missing.
bool DeleteFileOrDirectory(const std::wstring& path);
// Deletes a file or a directory tree; appends the path to `list` when it still exists. True when gone.
bool DeleteOrCollect(const std::wstring& path, UndeletableList& list);

// --- Trees ------------------------------------------------------------------------------------

// Recursive removal of a product folder (caches, user data, start-menu folders) that moves locked
// files aside and schedules them for the restart, as DeleteFileOrScheduleAside does. False for an unusable directory.
bool RemoveTree(const std::wstring& directory);
// Recursive removal without fallbacks; true only when everything, the directory included, is gone.
bool DeleteTreeStrict(const std::wstring& directory);
// Recursive removal that appends what stays to `list`; `perFile` (optional) runs after each file.
bool DeleteTreeCollect(const std::wstring& directory, UndeletableList& list, const FileProgress& perFile = nullptr);
// Chooses the top-level entries of a directory that an operation may touch.
using EntryFilter = std::function<bool(const DirEntry&)>;
// Removes every file with `extension` (".tmp") below the directory, inside the top-level entries that
// `belongs` accepts (all when it is empty); what is locked is moved aside and scheduled for the restart.
bool DeleteByExtensionOrSchedule(const std::wstring& directory, const std::wstring& extension,
                                 const EntryFilter& belongs = nullptr);
