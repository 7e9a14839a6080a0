// Entry points of the network library. The zlib helpers of the maker's library are not offered:
// the uninstaller looks them up but never calls them.
#include <new>
#include <type_traits>

#include "net/varuz/winhttp_task.h"

extern "C" __declspec(dllexport) IHttpTaskFactory* __cdecl HttpInit() { return new (std::nothrow) CWinHttpTaskFactory; }

// Tasks do not refer to their factory, so one may outlive it.
extern "C" __declspec(dllexport) void __cdecl HttpUninit(IHttpTaskFactory* factory) {
    delete static_cast<CWinHttpTaskFactory*>(factory);
}

// The program calls these through the types it looks them up by.
static_assert(std::is_same_v<decltype(&HttpInit), HttpInitFn>);
static_assert(std::is_same_v<decltype(&HttpUninit), HttpUninitFn>);
