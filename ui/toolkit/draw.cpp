#include "ui/toolkit/draw.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "ui/toolkit/image.h"

namespace {
std::atomic<BOOL> g_textAntialias{FALSE};
constexpr float kStretchShift = 0.25f;

void FillStringFormat(Gdiplus::StringFormat* format, int flags) {
    if (flags & TextFlags::kVCenter)
        format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    else if (flags & TextFlags::kBottom)
        format->SetLineAlignment(Gdiplus::StringAlignmentFar);
    if (flags & TextFlags::kHCenter)
        format->SetAlignment(Gdiplus::StringAlignmentCenter);
    else if (flags & TextFlags::kRight)
        format->SetAlignment(Gdiplus::StringAlignmentFar);
    if (flags & TextFlags::kEllipsisChar)
        format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    else if (flags & TextFlags::kEllipsisWord)
        format->SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
    if (flags & TextFlags::kNoWrap) format->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    if (flags & TextFlags::kNoClip) format->SetFormatFlags(Gdiplus::StringFormatFlagsNoClip);
}

// Whether every row of the area is the same as its first (`rows`), or every column the same as its first.
bool LinesAlike(Gdiplus::Bitmap* bitmap, float sx, float sy, float sw, float sh, bool rows) {
    Gdiplus::Rect area{static_cast<INT>(sx), static_cast<INT>(sy), static_cast<INT>(sw), static_cast<INT>(sh)};
    if (float(area.X) != sx || float(area.Y) != sy || float(area.Width) != sw || float(area.Height) != sh) return false;
    Gdiplus::BitmapData data = {};
    if (bitmap->LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
    const auto* first = static_cast<const BYTE*>(data.Scan0);
    bool alike = true;
    for (UINT y = 0; alike && y < data.Height; ++y) {
        const auto* row = reinterpret_cast<const UINT32*>(first + std::ptrdiff_t(y) * data.Stride);
        if (rows) {
            alike = memcmp(row, first, data.Width * sizeof(UINT32)) == 0;
        } else {
            for (UINT x = 1; alike && x < data.Width; ++x) alike = row[x] == row[0];
        }
    }
    bitmap->UnlockBits(&data);
    return alike;
}

// A piece stretched along one axis only whose lines across that axis are all alike: the stretch gives
// each line back unchanged, so copies at the picture's own size, side by side, are the same picture at a
// fraction of the cost of resampling it.
bool DrawRepeatedLines(Gdiplus::Graphics& graphics, Gdiplus::Bitmap* bitmap, float dx, float dy, float dw, float dh,
                       float sx, float sy, float sw, float sh) {
    const bool vertical = dw == sw;
    if (!vertical && dh != sh) return false;
    if (!LinesAlike(bitmap, sx, sy, sw, sh, vertical)) return false;
    const float length = vertical ? dh : dw, step = vertical ? sh : sw;
    for (float done = 0; done < length; done += step) {
        const float part = std::min(step, length - done);
        if (vertical)
            graphics.DrawImage(bitmap, Gdiplus::RectF(dx, dy + done, dw, part), sx, sy, sw, part, Gdiplus::UnitPixel);
        else
            graphics.DrawImage(bitmap, Gdiplus::RectF(dx + done, dy, part, dh), sx, sy, part, sh, Gdiplus::UnitPixel);
    }
    return true;
}

void DrawPiece(Gdiplus::Graphics& graphics, Gdiplus::Bitmap* bitmap, float dx, float dy, float dw, float dh, float sx,
               float sy, float sw, float sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    Gdiplus::RectF dst(dx, dy, dw, dh);
    if (dw == sw && dh == sh) {
        graphics.DrawImage(bitmap, dst, sx, sy, sw, sh, Gdiplus::UnitPixel);
        return;
    }
    if (DrawRepeatedLines(graphics, bitmap, dx, dy, dw, dh, sx, sy, sw, sh)) return;
    // A stretched piece starts a quarter pixel early on its stretched axis: Wine's scaled drawing
    // otherwise leaves its first row or column empty (a seam between pieces); elsewhere the shift is
    // invisible. Mirrored wrapping keeps stretched edges from fading into transparency.
    if (dw != sw) dst.X -= kStretchShift;
    if (dh != sh) dst.Y -= kStretchShift;
    Gdiplus::ImageAttributes wrap;
    wrap.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    graphics.DrawImage(bitmap, dst, sx, sy, sw, sh, Gdiplus::UnitPixel, &wrap);
}
}  // namespace

Gdiplus::ARGB ToArgb(COLORREF c, BYTE a) {
    return (Gdiplus::ARGB(a) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void SetTextAntialias(BOOL on) { g_textAntialias.store(on); }
BOOL GetTextAntialias() { return g_textAntialias.load(); }

void DrawFocusRing(HDC hdc, const RECT& outer, int width, COLORREF color) {
    RECT inner = outer;
    InflateRect(&inner, -width, -width);
    const RECT edges[] = {{outer.left, outer.top, outer.right, inner.top},
                          {outer.left, inner.bottom, outer.right, outer.bottom},
                          {outer.left, inner.top, inner.left, inner.bottom},
                          {inner.right, inner.top, outer.right, inner.bottom}};
    for (const RECT& edge : edges) FillRectAlpha(hdc, edge, color, 255);
}

void FillRectAlpha(HDC hdc, const RECT& rect, COLORREF color, BYTE alpha) {
    if (!hdc) return;
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::SolidBrush brush(Gdiplus::Color(ToArgb(color, alpha)));
    graphics.FillRectangle(&brush, Gdiplus::Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void DrawTextAlpha(HDC hdc, const std::wstring& text, const RECT& rect, Gdiplus::Font* font, COLORREF color, int flags,
                   BYTE alpha) {
    if (!hdc || !font || alpha == 0 || text.empty()) return;
    Gdiplus::Graphics graphics(hdc);
    if (GetTextAntialias()) graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::StringFormat format;
    FillStringFormat(&format, flags);
    Gdiplus::SolidBrush brush(Gdiplus::Color(ToArgb(color, alpha)));
    Gdiplus::RectF layout(Gdiplus::REAL(rect.left), Gdiplus::REAL(rect.top), Gdiplus::REAL(rect.right - rect.left),
                          Gdiplus::REAL(rect.bottom - rect.top));
    graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), font, layout, &format, &brush);
}

void DrawImageNineGrid(HDC hdc, const CImage* image, const RECT& dst, const RECT& c) {
    if (!hdc || !image || !image->IsValid()) return;
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::Bitmap* bmp = image->Bitmap();
    const float W = float(image->GetWidth()), H = float(image->GetHeight());
    const float X = float(dst.left), Y = float(dst.top);
    const float DW = float(dst.right - dst.left), DH = float(dst.bottom - dst.top);
    const float l = float(c.left), t = float(c.top), r = float(c.right), b = float(c.bottom);
    const float rightW = W - r, bottomH = H - b;
    const float midW = DW - l - rightW, midH = DH - t - bottomH;
    DrawPiece(graphics, bmp, X, Y, l, t, 0, 0, l, t);                                     // top-left
    DrawPiece(graphics, bmp, X + DW - rightW, Y, rightW, t, r, 0, rightW, t);             // top-right
    DrawPiece(graphics, bmp, X + l, Y, midW, t, l, 0, r - l, t);                          // top edge
    DrawPiece(graphics, bmp, X, Y + t, l, midH, 0, t, l, b - t);                          // left edge
    DrawPiece(graphics, bmp, X + DW - rightW, Y + t, rightW, midH, r, t, rightW, b - t);  // right edge
    DrawPiece(graphics, bmp, X, Y + DH - bottomH, l, bottomH, 0, b, l, bottomH);          // bottom-left
    DrawPiece(graphics, bmp, X + DW - rightW, Y + DH - bottomH, rightW, bottomH, r, b, rightW, bottomH);
    DrawPiece(graphics, bmp, X + l, Y + DH - bottomH, midW, bottomH, l, b, r - l, bottomH);  // bottom edge
    DrawPiece(graphics, bmp, X + l, Y + t, midW, midH, l, t, r - l, b - t);                  // centre
}

void DrawImageStretchH(HDC hdc, const CImage* image, const RECT& dst) {
    if (!hdc || !image || !image->IsValid()) return;
    Gdiplus::Graphics graphics(hdc);
    DrawPiece(graphics, image->Bitmap(), float(dst.left), float(dst.top), float(dst.right - dst.left),
              float(image->GetHeight()), 0, 0, float(image->GetWidth()), float(image->GetHeight()));
}
