#pragma once
#include <windows.h>

// Where the running process came from.

// The identifier of the process that started this one (it may have ended since, and its number may
// have been given to another), or (DWORD)-1 when the system does not tell.
DWORD ParentProcessId();
