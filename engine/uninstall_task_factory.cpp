#include "engine/uninstall_task.h"

#include "engine/uninstall_task_impl.h"

IUninstallTask* UninstallTask() {
    static CUninstallTask task;
    return &task;
}
