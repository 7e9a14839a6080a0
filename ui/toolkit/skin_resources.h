#pragma once
#include <map>
#include <string>

#include "ui/toolkit/gdiplus_fwd.h"

class CImage;

// The process's registry of pictures and fonts by id. Entries are registered once; the picture or font
// behind an entry is made on its first request and shared by every control until ReleaseAll.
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
    // Null for -1 or an unregistered id. A picture that failed to load stays an invalid image.
    CImage* GetImage(int id);
    int RegisterFont(int id, const std::wstring& face, int sizePx, int style);
    // Null when GDI+ cannot make the font.
    Gdiplus::Font* GetFont(int id);
    void ReleaseAll();

    // Module whose "PNG" resources the pictures come from (null: the executable).
    void SetResourceModule(HMODULE module) { m_module = module; }

private:
    struct ImageEntry {
        bool loaded = false;
        CImage* image = nullptr;
        int resourceId = -1;
        int frames = 1;
    };
    struct FontEntry {
        bool loaded = false;
        Gdiplus::Font* font = nullptr;
        std::wstring face;
        int sizePx = 0;
        int style = 0;
    };

    std::map<int, ImageEntry> m_images;
    std::map<int, FontEntry> m_fonts;
    HMODULE m_module = nullptr;
};

// Registers the skin's image and font tables, and releases them again.
class ResInitializer {
public:
    static void Init();
    static void Uninit();
};
