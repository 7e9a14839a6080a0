#include "ui/toolkit/skin_resources.h"

#include "base/singleton.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/skin_table.h"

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
    if (entry.loaded) return entry.font;
    entry.loaded = true;
    // Without a known face (none of the preferred faces installed) the system's sans-serif family
    // stands in, so texts still show.
    Gdiplus::FontFamily* generic = nullptr;
    Gdiplus::FontFamily named(entry.face.c_str());
    const Gdiplus::FontFamily* family = &named;
    if (entry.face.empty() || named.GetLastStatus() != Gdiplus::Ok) {
        generic = Gdiplus::FontFamily::GenericSansSerif()->Clone();
        family = generic;
    }
    if (family && family->IsAvailable()) {
        auto* font = new Gdiplus::Font(family, Gdiplus::REAL(entry.sizePx), entry.style, Gdiplus::UnitPixel);
        if (font->GetLastStatus() == Gdiplus::Ok)
            entry.font = font;
        else
            delete font;
    }
    delete generic;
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
