#include "ui/toolkit/dpi.h"

#include <type_traits>

#include "base/scoped_gdi.h"

namespace Dpi {
namespace {

// DPI_AWARENESS_CONTEXT values (windef.h of Windows 10): older headers and systems lack them.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kSystemAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-2));

using SetAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetAwareFn = BOOL(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
// user32's own declarations of the two newer calls are missing from the headers for Windows 7: the types
// are stated here, standard-call, and the 32-bit build tells the conventions apart.
static_assert(std::is_same_v<SetAwareFn, decltype(&::SetProcessDPIAware)>);
static_assert(std::is_same_v<SetAwarenessContextFn, BOOL(__stdcall*)(HANDLE)>);
static_assert(std::is_same_v<GetDpiForWindowFn, UINT(__stdcall*)(HWND)>);

FARPROC User32(const char* name) { return GetProcAddress(GetModuleHandleW(L"user32.dll"), name); }

}  // namespace

bool MakeProcessAware() {
    // Resolved at run time: Windows 7 has neither call, Windows 8.1 only the second.
    if (auto setContext = reinterpret_cast<SetAwarenessContextFn>(User32("SetProcessDpiAwarenessContext"))) {
        if (setContext(kPerMonitorAwareV2)) return true;
        // Refused (Wine answers ERROR_INVALID_PARAMETER), or taken already from the manifest.
        if (setContext(kSystemAware) || GetLastError() == ERROR_ACCESS_DENIED) return true;
    }
    auto setAware = reinterpret_cast<SetAwareFn>(User32("SetProcessDPIAware"));
    return setAware && setAware();
}

UINT System() {
    ScopedWindowDc screen(nullptr);
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    return dpi > 0 ? UINT(dpi) : kDesign;
}

UINT ForWindow(HWND hwnd) {
    static const auto forWindow = reinterpret_cast<GetDpiForWindowFn>(User32("GetDpiForWindow"));
    const UINT dpi = hwnd && forWindow ? forWindow(hwnd) : 0;
    return dpi ? dpi : System();
}

RECT ScaleRect(const RECT& r, UINT dpi) {
    const int left = Scale(r.left, dpi), top = Scale(r.top, dpi);
    return RECT{left, top, left + Scale(r.right - r.left, dpi), top + Scale(r.bottom - r.top, dpi)};
}

RECT RescaleRect(const RECT& r, UINT from, UINT to) {
    const int left = Rescale(r.left, from, to), top = Rescale(r.top, from, to);
    return RECT{left, top, left + Rescale(r.right - r.left, from, to), top + Rescale(r.bottom - r.top, from, to)};
}

}  // namespace Dpi
