#pragma once
#include <string>

#include "ui/toolkit/gdiplus_fwd.h"

class CImage;

// Text layout flags, stored in each control and read by the text routines.
namespace TextFlags {
enum : int {
    kVCenter = 0x1,         // line alignment centre
    kBottom = 0x2,          // line alignment far, when kVCenter is clear
    kHCenter = 0x10,        // alignment centre
    kRight = 0x20,          // alignment far, when kHCenter is clear
    kEllipsisChar = 0x100,  // trimming with an ellipsis at a character
    kEllipsisWord = 0x200,  // trimming with an ellipsis at a word, when kEllipsisChar is clear
    kNoClip = 0x400,        // replaces kNoWrap when both are given
    kNoWrap = 0x1000,
    kControlDefault = 0x1011,  // centred both ways, one line
    kLabelDefault = 0x1001,    // vertically centred, left-aligned, one line
};
}  // namespace TextFlags

// "No colour" wherever a control keeps an optional colour.
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// GDI+ ARGB of a COLORREF (0x00BBGGRR) and a separate alpha.
Gdiplus::ARGB ToArgb(COLORREF color, BYTE alpha);

// The process-wide anti-aliased-text switch. Windows clear it at every paint; a layered window whose
// text is anti-aliased sets it again.
void SetTextAntialias(BOOL on);
BOOL GetTextAntialias();

// Each routine draws through its own GDI+ Graphics on `hdc`, deleted before it returns.
void FillRectAlpha(HDC hdc, const RECT& rect, COLORREF color, BYTE alpha);
// The keyboard focus mark: an opaque ring `width` pixels thick just inside `outer`.
void DrawFocusRing(HDC hdc, const RECT& outer, int width, COLORREF color);
// Nothing when `alpha` is 0 or the text is empty.
void DrawTextAlpha(HDC hdc, const std::wstring& text, const RECT& rect, Gdiplus::Font* font, COLORREF color, int flags,
                   BYTE alpha);
// Corners fixed, edges stretched in one direction, `centre` (picture coordinates) stretched both ways.
void DrawImageNineGrid(HDC hdc, const CImage* image, const RECT& dst, const RECT& centre);
// The whole picture at its own height, stretched to the rectangle's width, top-aligned.
void DrawImageStretchH(HDC hdc, const CImage* image, const RECT& dst);
