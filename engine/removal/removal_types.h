#pragma once
#include <functional>
#include <string>
#include <vector>

// The types the removal operations share (engine/removal/file_remover.h, install_dir_removal.h,
// removal_delete.h, runonce_batch.h).

// Full paths the removal could not delete now, in the order of the failures; the run-once step
// (WriteRunOnceBatch) moves them aside or schedules them, then empties the list.
using UndeletableList = std::vector<std::wstring>;
// Run after each file the removal has handled, deleted or not (the engine advances its progress).
using FileProgress = std::function<void()>;
