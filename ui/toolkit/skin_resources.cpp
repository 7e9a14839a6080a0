#include "ui/toolkit/skin_resources.h"

#include "base/scoped_gdi.h"
#include "base/singleton.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/dpi.h"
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

Gdiplus::Font* FontOfFamily(const Gdiplus::FontFamily* family, Gdiplus::REAL sizePx, int style) {
    if (!family || family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
    return KeepIfOk(new Gdiplus::Font(family, sizePx, style, Gdiplus::UnitPixel));
}

// GDI always has some face for its default GUI font, also where GDI+ finds no family by name.
Gdiplus::Font* GdiDefaultFont(Gdiplus::REAL sizePx, int style) {
    LOGFONTW logFont = {};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont)) return nullptr;
    logFont.lfHeight = -static_cast<LONG>(sizePx + 0.5f);
    logFont.lfWidth = 0;
    logFont.lfWeight = (style & Gdiplus::FontStyleBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & Gdiplus::FontStyleItalic) ? TRUE : FALSE;
    logFont.lfUnderline = (style & Gdiplus::FontStyleUnderline) ? TRUE : FALSE;
    logFont.lfStrikeOut = (style & Gdiplus::FontStyleStrikeout) ? TRUE : FALSE;
    ScopedWindowDc screen(nullptr);
    if (!screen.Get()) return nullptr;
    return KeepIfOk(new Gdiplus::Font(screen.Get(), &logFont));
}

// The face asked for; without it (none of the preferred faces installed, no substitute for them) the
// generic sans-serif family, and without that either GDI's default face. Any of the families may be
// missing on a machine: null when no font at all can be made, and the controls then draw no text.
Gdiplus::Font* CreateSkinFont(const std::wstring& face, Gdiplus::REAL sizePx, int style) {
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

const wchar_t* CSkinResources::ShippedType(UINT dpi) {
    switch (dpi) {
        case 96:
            return L"PNG";
        case 144:
            return L"PNG150";
        case 192:
            return L"PNG200";
        default:
            return nullptr;
    }
}

CImage* CSkinResources::GetImage(int id, UINT dpi) {
    if (id == -1) return nullptr;
    auto it = m_images.find(id);
    if (it == m_images.end()) return nullptr;
    const Key key(id, dpi);
    auto made = m_madeImages.find(key);
    if (made != m_madeImages.end()) return made->second;
    CImage* image = MakeImage(id, it->second, dpi);
    m_madeImages[key] = image;
    return image;
}

CImage* CSkinResources::MakeImage(int id, const ImageEntry& entry, UINT dpi) {
    auto* image = new CImage;
    image->SetFrameCount(entry.frames);
    if (const wchar_t* type = ShippedType(dpi)) {
        image->LoadFromResource(static_cast<UINT>(entry.resourceId), m_module, type);
        return image;
    }
    // The nearest larger rendering loses least when scaled down; above the largest, the largest.
    const UINT sourceDpi = dpi < 144 ? 144 : 192;
    const CImage* source = GetImage(id, sourceDpi);
    const CImage* design = GetImage(id, Dpi::kDesign);
    if (source && design && design->IsValid())
        image->ScaleFrom(*source, Dpi::Scale(design->GetFrameWidth(), dpi), Dpi::Scale(design->GetHeight(), dpi));
    return image;
}

CImage* CSkinResources::ImageAtDpi(CImage* image, UINT dpi) {
    for (const auto& made : m_madeImages)
        if (made.second == image) return GetImage(made.first.first, dpi);
    return image;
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

Gdiplus::Font* CSkinResources::GetFont(int id, UINT dpi) {
    auto it = m_fonts.find(id);
    if (it == m_fonts.end()) return nullptr;
    const Key key(id, dpi);
    auto made = m_madeFonts.find(key);
    if (made != m_madeFonts.end()) return made->second;
    Gdiplus::Font* font = MakeFont(it->second, dpi);
    m_madeFonts[key] = font;
    return font;
}

Gdiplus::Font* CSkinResources::MakeFont(const FontEntry& entry, UINT dpi) {
    // Pixel sizes scale exactly: GDI+ lays fractional sizes out as they are.
    return CreateSkinFont(entry.face, Gdiplus::REAL(entry.sizePx) * Gdiplus::REAL(dpi) / Gdiplus::REAL(Dpi::kDesign),
                          entry.style);
}

Gdiplus::Font* CSkinResources::FontAtDpi(Gdiplus::Font* font, UINT dpi) {
    if (!font) return font;
    for (const auto& made : m_madeFonts)
        if (made.second == font) return GetFont(made.first.first, dpi);
    return font;
}

void CSkinResources::ReleaseAll() {
    for (auto& item : m_madeImages) delete item.second;
    for (auto& item : m_madeFonts) delete item.second;
    m_madeImages.clear();
    m_madeFonts.clear();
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
