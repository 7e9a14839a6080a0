#include "ui/windows/window_place.h"

#include <algorithm>

#include "ui/toolkit/dpi.h"

void CenterWindowOnOwnerOrWorkArea(HWND hwnd) {
    RECT self = {};
    GetWindowRect(hwnd, &self);
    const int width = self.right - self.left, height = self.bottom - self.top;

    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;

    RECT around = work;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);

    int x = around.left + ((around.right - around.left) - width) / 2;
    int y = around.top + ((around.bottom - around.top) - height) / 2;
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

void PlaceAtAnchor(HWND hwnd, HWND anchor, int width, int height) {
    RECT at = {};
    if (anchor && IsWindow(anchor)) GetWindowRect(anchor, &at);
    const UINT dpi = Dpi::ForWindow(hwnd);
    SetWindowPos(hwnd, nullptr, at.left, at.top, Dpi::Scale(width, dpi), Dpi::Scale(height, dpi),
                 SWP_NOREDRAW | SWP_NOZORDER);
    KeepInWorkArea(hwnd);
}

void KeepInWorkArea(HWND hwnd) {
    RECT self = {};
    if (!GetWindowRect(hwnd, &self)) return;
    MONITORINFO monitor = {sizeof(monitor)};
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT work = monitor.rcWork;
    const int x = std::max<int>(work.left, std::min<int>(self.left, work.right - (self.right - self.left)));
    const int y = std::max<int>(work.top, std::min<int>(self.top, work.bottom - (self.bottom - self.top)));
    if (x != self.left || y != self.top)
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_NOREDRAW);
}
