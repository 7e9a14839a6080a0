#include "engine/uninstall_task_factory.h"

#include "engine/uninstall_task_impl.h"

IUninstallTask* UninstallTask() {
    static CUninstallTask task;
    return &task;
}
