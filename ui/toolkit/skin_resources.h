#pragma once
#include <map>
#include <string>
#include <utility>

#include "ui/toolkit/gdiplus_fwd.h"

class CImage;

// The process's registry of pictures and fonts by id. Entries are registered once; the picture or font
// behind an entry is made on its first request at a DPI and shared by every control shown at that DPI
// until ReleaseAll.
//
// A picture is carried at the scales the build renders from its SVG: type "PNG" at 96 DPI, "PNG150" at
// 144 and "PNG200" at 192, all under the picture's id. Any other DPI gets the nearest larger rendering (the
// largest one above 192) scaled frame by frame to its size, once.
class CSkinResources {
public:
    CSkinResources() = default;
    ~CSkinResources();
    CSkinResources(const CSkinResources&) = delete;
    CSkinResources& operator=(const CSkinResources&) = delete;

    // The process-wide registry (created on first use).
    static CSkinResources* Instance();

    // 1, or 0 when the id is registered already.
    int RegisterImage(int id, int resourceId, int frames);
    // Null for -1 or an unregistered id. A picture that failed to load stays an invalid image. Its frames
    // are each the 96-DPI frame size scaled to `dpi` (Dpi::Scale), so that they fit a control scaled alike.
    CImage* GetImage(int id, UINT dpi = 96);
    int RegisterFont(int id, const std::wstring& face, int sizePx, int style);
    // Null when GDI+ cannot make the font. Its pixel size is the registered one scaled to `dpi`.
    Gdiplus::Font* GetFont(int id, UINT dpi = 96);
    // The same registry picture or font at another DPI; anything this registry did not make comes back as is.
    CImage* ImageAtDpi(CImage* image, UINT dpi);
    Gdiplus::Font* FontAtDpi(Gdiplus::Font* font, UINT dpi);
    void ReleaseAll();

    // Module whose "PNG" resources the pictures come from (null: the executable).
    void SetResourceModule(HMODULE module) { m_module = module; }

    // The resource type of the rendering made for `dpi`, or null when the build makes none for it.
    static const wchar_t* ShippedType(UINT dpi);

private:
    using Key = std::pair<int, UINT>;  // id, DPI
    struct ImageEntry {
        int resourceId = -1;
        int frames = 1;
    };
    struct FontEntry {
        std::wstring face;
        int sizePx = 0;
        int style = 0;
    };

    CImage* MakeImage(int id, const ImageEntry& entry, UINT dpi);
    Gdiplus::Font* MakeFont(const FontEntry& entry, UINT dpi);

    std::map<int, ImageEntry> m_images;
    std::map<int, FontEntry> m_fonts;
    // Made once per id and DPI; null where it could not be made.
    std::map<Key, CImage*> m_madeImages;
    std::map<Key, Gdiplus::Font*> m_madeFonts;
    HMODULE m_module = nullptr;
};

// Registers the skin's image and font tables, and releases them again.
class ResInitializer {
public:
    static void Init();
    static void Uninit();
};
