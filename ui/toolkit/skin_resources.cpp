#include "ui/toolkit/skin_resources.h"

#include "base/singleton.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/skin_table.h"

namespace {

// A font GDI+ could not make is not kept (GDI+ objects come from its own allocator: null when out of memory).
Gdiplus::Font* KeepIfOk(Gdiplus::Font* font) {
    if (font && font->GetLastStatus() != Gdiplus::Ok) {
        delete font;
        return nullptr;
    }
    return font;
}

Gdiplus::Font* FontOfFamily(const Gdiplus::FontFamily* family, int sizePx, int style) {
    if (!family || family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
    return KeepIfOk(new Gdiplus::Font(family, Gdiplus::REAL(sizePx), style, Gdiplus::UnitPixel));
}

// GDI always has some face for its default GUI font, also where GDI+ finds no family by name.
Gdiplus::Font* GdiDefaultFont(int sizePx, int style) {
    LOGFONTW logFont = {};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont)) return nullptr;
    logFont.lfHeight = -sizePx;
    logFont.lfWidth = 0;
    logFont.lfWeight = (style & Gdiplus::FontStyleBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & Gdiplus::FontStyleItalic) ? TRUE : FALSE;
    logFont.lfUnderline = (style & Gdiplus::FontStyleUnderline) ? TRUE : FALSE;
    logFont.lfStrikeOut = (style & Gdiplus::FontStyleStrikeout) ? TRUE : FALSE;
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    Gdiplus::Font* font = KeepIfOk(new Gdiplus::Font(screen, &logFont));
    ReleaseDC(nullptr, screen);
    return font;
}

// The face asked for; without it (none of the preferred faces installed, no substitute for them) the
// generic sans-serif family, and without that either GDI's default face. Any of the families may be
// missing on a machine: null when no font at all can be made, and the controls then draw no text.
Gdiplus::Font* CreateSkinFont(const std::wstring& face, int sizePx, int style) {
    if (!face.empty()) {
        Gdiplus::FontFamily named(face.c_str());
        if (Gdiplus::Font* font = FontOfFamily(&named, sizePx, style)) return font;
    }
    if (Gdiplus::Font* font = FontOfFamily(Gdiplus::FontFamily::GenericSansSerif(), sizePx, style)) return font;
    return GdiDefaultFont(sizePx, style);
}

}  // namespace

CSkinResources::~CSkinResources() { ReleaseAll(); }

CSkinResources* CSkinResources::Instance() { return CSingletonT<CSkinResources>::Instance(); }

int CSkinResources::RegisterImage(int id, int resourceId, int frames) {
    if (m_images.count(id)) return 0;
    ImageEntry entry;
    entry.resourceId = resourceId;
    entry.frames = frames;
    m_images[id] = entry;
    return 1;
}

CImage* CSkinResources::GetImage(int id) {
    if (id == -1) return nullptr;
    auto it = m_images.find(id);
    if (it == m_images.end()) return nullptr;
    ImageEntry& entry = it->second;
    if (!entry.loaded) {
        entry.loaded = true;
        entry.image = new CImage;
        entry.image->SetFrameCount(entry.frames);
        entry.image->LoadFromResource(static_cast<UINT>(entry.resourceId), m_module, L"PNG");
    }
    return entry.image;
}

int CSkinResources::RegisterFont(int id, const std::wstring& face, int sizePx, int style) {
    if (m_fonts.count(id)) return 0;
    FontEntry entry;
    entry.face = face;
    entry.sizePx = sizePx;
    entry.style = style;
    m_fonts[id] = entry;
    return 1;
}

Gdiplus::Font* CSkinResources::GetFont(int id) {
    auto it = m_fonts.find(id);
    if (it == m_fonts.end()) return nullptr;
    FontEntry& entry = it->second;
    if (!entry.loaded) {
        entry.loaded = true;
        entry.font = CreateSkinFont(entry.face, entry.sizePx, entry.style);
    }
    return entry.font;
}

void CSkinResources::ReleaseAll() {
    for (auto& item : m_images) delete item.second.image;
    for (auto& item : m_fonts) delete item.second.font;
    m_images.clear();
    m_fonts.clear();
}

void ResInitializer::Init() {
    CSkinResources* skin = CSkinResources::Instance();
    if (!skin) return;
    CDefaultFontFace* fonts = CDefaultFontFace::Instance();
    std::wstring face = fonts ? fonts->GetFaceName() : std::wstring();
    for (const Skin::FontEntry& font : Skin::kFonts) skin->RegisterFont(font.id, face, font.sizePx, font.style);
    for (const Skin::ImageEntry& image : Skin::kImages) skin->RegisterImage(image.id, image.id, image.frames);
}

void ResInitializer::Uninit() {
    if (CSkinResources* skin = CSkinResources::Instance()) skin->ReleaseAll();
}
