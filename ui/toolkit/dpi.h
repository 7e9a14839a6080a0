#pragma once
#include <windows.h>

// Screen scaling. The windows are designed in 96-DPI pixels ("logical"); each is shown at the DPI of the
// monitor it stands on, every size, place and font multiplied by DPI / 96 and rounded once.
namespace Dpi {

constexpr UINT kDesign = 96;
// WM_DPICHANGED (winuser.h of Windows 8.1 and later).
constexpr UINT kChangedMessage = 0x02E0;

// Declares the process per-monitor aware (v2) where the system grants it, else system aware, so that the
// system never stretches the windows' bitmaps. Once, before the first window; true when either was taken.
bool MakeProcessAware();

// The DPI the window is shown at (GetDpiForWindow on Windows 10 1607 and later, else the system DPI).
UINT ForWindow(HWND hwnd);
// The system DPI: that of the primary screen (LOGPIXELSX of the screen).
UINT System();

// A logical length at `dpi`, rounded to the nearest pixel (halves away from zero).
inline int Scale(int logical, UINT dpi) { return dpi == kDesign ? logical : MulDiv(logical, int(dpi), int(kDesign)); }
// A length at `from` DPI at `to` DPI; a length scaled up and back comes back unchanged.
inline int Rescale(int value, UINT from, UINT to) { return from == to ? value : MulDiv(value, int(to), int(from)); }
// A logical rectangle at `dpi`: its corner and its size are each rounded once, so that a control keeps
// exactly the size of its picture scaled the same way, whatever its position.
RECT ScaleRect(const RECT& logical, UINT dpi);
// A rectangle at `from` DPI at `to` DPI, corner and size rounded the same way.
RECT RescaleRect(const RECT& rect, UINT from, UINT to);

}  // namespace Dpi
