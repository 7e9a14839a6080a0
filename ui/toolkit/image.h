#pragma once
#include <memory>
#include <string>

#include "ui/toolkit/gdiplus_fwd.h"

// A picture decoded by GDI+, seen as a horizontal strip of equal frames (button states, check marks).
class CImage {
public:
    CImage();
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Decodes a resource (module null: the executable) of the given type; true when the image is valid.
    bool LoadFromResource(UINT resourceId, HMODULE module, const wchar_t* type);
    bool LoadFromFile(const std::wstring& path);
    // This picture made from `source` (with this picture's frame count) at `frameWidth` x `height` per
    // frame, each frame resampled on its own (high-quality bicubic) so that no frame bleeds into the next.
    bool ScaleFrom(const CImage& source, int frameWidth, int height);

    void SetFrameCount(int frames) { m_frames = frames; }
    int GetFrameCount() const { return m_frames; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Picture width over the frame count (a count of 0 or less counts as 1).
    int GetFrameWidth() const { return m_width / (m_frames > 0 ? m_frames : 1); }
    // Has a bitmap whose size, read again from GDI+, is not empty.
    bool IsValid() const;

    // Frame `frame` (frame 0 when past the last) at (x, y), `cx` columns of the source over `cy` rows.
    void Draw(HDC hdc, int x, int y, int cx, int cy, int frame) const;
    // Source rectangle (sx, sy, scx, scy) scaled to the destination (dx, dy, dcx, dcy).
    void DrawPart(HDC hdc, int dx, int dy, int dcx, int dcy, int sx, int sy, int scx, int scy) const;

    Gdiplus::Bitmap* Bitmap() const { return m_bitmap.get(); }

private:
    void Reset();

    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    int m_width = 0;
    int m_height = 0;
    int m_frames = 1;
};
