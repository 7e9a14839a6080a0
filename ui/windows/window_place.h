#pragma once
#include <windows.h>

// Centres the window on its owner when it has a visible one, else on the work area of the nearest
// monitor; either way kept inside that work area. Size and z-order stay.
void CenterWindowOnOwnerOrWorkArea(HWND hwnd);

// Moves the window to the anchor window's top-left (where the previous wizard step stood) and sizes it
// (width and height in 96-DPI pixels, scaled to the window's DPI); kept inside the work area.
void PlaceAtAnchor(HWND hwnd, HWND anchor, int width, int height);

// Moves the window, as little as needed, into the work area of its nearest monitor (a step taller than
// the one before it, at a high DPI, would otherwise run below the screen's bottom); a window larger than
// the work area keeps its top-left corner in it.
void KeepInWorkArea(HWND hwnd);
