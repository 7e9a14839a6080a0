#include "ui/toolkit/image.h"

#include <string.h>

#include "base/scoped.h"

CImage::CImage() = default;
CImage::~CImage() = default;

void CImage::Reset() {
    m_bitmap.reset();
    m_width = m_height = 0;
}

bool CImage::LoadFromResource(UINT resourceId, HMODULE module, const wchar_t* type) {
    Reset();
    if (!module) module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(resourceId), type);
    if (!info) return false;
    DWORD size = SizeofResource(module, info);
    HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return false;

    // The stream owns (and frees) its own copy: a resource's memory cannot back a stream.
    HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
    if (!copy) return false;
    memcpy(reinterpret_cast<void*>(copy), bytes, size);
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.Receive()))) {
        GlobalFree(copy);
        return false;
    }
    m_bitmap.reset(Gdiplus::Bitmap::FromStream(stream.Get()));
    if (m_bitmap && m_bitmap->GetLastStatus() != Gdiplus::Ok) m_bitmap.reset();
    if (m_bitmap) {
        m_width = static_cast<int>(m_bitmap->GetWidth());
        m_height = static_cast<int>(m_bitmap->GetHeight());
    }
    return IsValid();
}

bool CImage::LoadFromFile(const std::wstring& path) {
    Reset();
    m_bitmap.reset(Gdiplus::Bitmap::FromFile(path.c_str()));
    if (m_bitmap && m_bitmap->GetLastStatus() != Gdiplus::Ok) m_bitmap.reset();
    if (m_bitmap) {
        m_width = static_cast<int>(m_bitmap->GetWidth());
        m_height = static_cast<int>(m_bitmap->GetHeight());
    }
    return IsValid();
}

bool CImage::ScaleFrom(const CImage& source, int frameWidth, int height) {
    Reset();
    const int frames = m_frames > 0 ? m_frames : 1;
    if (!source.IsValid() || frameWidth <= 0 || height <= 0) return false;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(frameWidth * frames, height, PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return false;
    {
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        // Mirrored wrapping: the resampling kernel past a frame's edge reads the frame itself, not
        // transparency or the neighbouring frame.
        Gdiplus::ImageAttributes wrap;
        wrap.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        const int sourceFrameWidth = source.GetFrameWidth();
        for (int frame = 0; frame < frames; ++frame) {
            Gdiplus::Rect dst(frame * frameWidth, 0, frameWidth, height);
            graphics.DrawImage(source.Bitmap(), dst, frame * sourceFrameWidth, 0, sourceFrameWidth, source.GetHeight(),
                               Gdiplus::UnitPixel, &wrap);
        }
    }
    m_bitmap = std::move(bitmap);
    m_width = static_cast<int>(m_bitmap->GetWidth());
    m_height = static_cast<int>(m_bitmap->GetHeight());
    return IsValid();
}

bool CImage::IsValid() const { return m_bitmap && m_bitmap->GetWidth() != 0 && m_bitmap->GetHeight() != 0; }

void CImage::Draw(HDC hdc, int x, int y, int cx, int cy, int frame) const {
    if (!hdc || !IsValid()) return;
    int frames = m_frames > 0 ? m_frames : 1;
    int srcX = (frame >= 0 && frame < frames) ? frame * GetFrameWidth() : 0;
    Gdiplus::Graphics graphics(hdc);
    graphics.DrawImage(m_bitmap.get(),
                       Gdiplus::RectF(Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::REAL(cx), Gdiplus::REAL(cy)),
                       Gdiplus::REAL(srcX), 0, Gdiplus::REAL(cx), Gdiplus::REAL(m_height), Gdiplus::UnitPixel);
}

void CImage::DrawPart(HDC hdc, int dx, int dy, int dcx, int dcy, int sx, int sy, int scx, int scy) const {
    if (!hdc || !IsValid()) return;
    Gdiplus::Graphics graphics(hdc);
    graphics.DrawImage(m_bitmap.get(), Gdiplus::Rect(dx, dy, dcx, dcy), sx, sy, scx, scy, Gdiplus::UnitPixel);
}
