#pragma once
#include <windows.h>

// Centres the window on its owner when it has a visible one, else on the work area of the nearest
// monitor; either way kept inside that work area. Size and z-order stay.
void CenterWindowOnOwnerOrWorkArea(HWND hwnd);

// Moves the window to the anchor window's top-left (where the previous wizard step stood) and sizes it
// (width and height in 96-DPI pixels, scaled to the window's DPI).
void PlaceAtAnchor(HWND hwnd, HWND anchor, int width, int height);
