#pragma once
#include "engine/uninstall_task.h"

// The process-wide task (the one of engine/uninstall_task_impl.h), made on first use and destroyed at exit.
// A unit of its own: the interface's header stays free of the implementation that includes it.
IUninstallTask* UninstallTask();
