// The skin as the program finds it: every picture of the image table is a "PNG" resource in Chinese
// (Simplified), id = picture id, that GDI+ decodes at exactly the table's size; nothing else is in the
// resource type; state frames differ from the normal frame; rounded and translucent parts carry alpha.
// The same holds at each scale the build renders ("PNG150", "PNG200"), each frame the 96-DPI frame
// scaled and rounded as the toolkit scales a control.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "tests/harness/testing.h"
#include "ui/toolkit/skin_table.h"

namespace {

using Picture = Skin::ImageEntry;
// The product's own image table: a new picture is its SVG and its row there, nothing here.
const auto& kTable = Skin::kImages;

const WORD kZhCn = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// The renderings the program carries: the resource type of each DPI.
struct Scale {
    const wchar_t* type;
    int dpi;
};
constexpr Scale kScales[] = {{L"PNG", 96}, {L"PNG150", 144}, {L"PNG200", 192}};

// A 96-DPI length at `dpi`, halves rounded up.
int Scaled(int length, int dpi) { return (length * dpi * 2 + 96) / (2 * 96); }

// The size of a picture's strip at a scale: whole frames side by side.
int StripWidth(const Picture& p, int dpi) { return p.frames * Scaled(p.width / p.frames, dpi); }
int StripHeight(const Picture& p, int dpi) { return Scaled(p.height, dpi); }

class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (m_ok) Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Ok() const { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

// The decoded pixels of one picture as 32-bit ARGB, row after row; empty when it is not found or
// not decodable.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<UINT32> argb;
    UINT32 At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

Pixels DecodePng(HMODULE module, int id, const wchar_t* type = L"PNG") {
    Pixels out;
    HRSRC info = FindResourceExW(module, type, MAKEINTRESOURCEW(id), kZhCn);
    if (!info) return out;
    const DWORD size = SizeofResource(module, info);
    HGLOBAL res = LoadResource(module, info);
    const void* bytes = res ? LockResource(res) : nullptr;
    if (!bytes || size == 0) return out;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return out;
    memcpy(GlobalLock(copy), bytes, size);
    GlobalUnlock(copy);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
        GlobalFree(copy);
        return out;
    }
    {
        Gdiplus::Bitmap bitmap(stream);
        if (bitmap.GetLastStatus() == Gdiplus::Ok) {
            const int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
            Gdiplus::Rect all(0, 0, w, h);
            Gdiplus::BitmapData data{};
            if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
                out.width = w;
                out.height = h;
                out.argb.resize(static_cast<size_t>(w) * h);
                for (int y = 0; y < h; ++y)
                    memcpy(&out.argb[static_cast<size_t>(y) * w], static_cast<BYTE*>(data.Scan0) + y * data.Stride,
                           static_cast<size_t>(w) * 4);
                bitmap.UnlockBits(&data);
            }
        }
    }
    stream->Release();  // frees the copy too
    return out;
}

std::set<int> PngResourceIds(HMODULE module, const wchar_t* type = L"PNG") {
    std::set<int> ids;
    EnumResourceNamesW(
        module, type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            if (IS_INTRESOURCE(name)) reinterpret_cast<std::set<int>*>(param)->insert(LOWORD(name));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

struct ModuleCloser {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using ScopedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser>;

ScopedModule LoadUninstallerResources() {
    const std::wstring path = testing_support::BinDir() + L"\\Uninstall.exe";
    return ScopedModule(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

void ExpectWholeTable(HMODULE module) {
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.Ok());
    for (const Picture& p : kTable) {
        SCOPED_TRACE("picture " + std::to_string(p.id));
        const Pixels pixels = DecodePng(module, p.id);
        EXPECT_EQ(pixels.width, p.width);
        EXPECT_EQ(pixels.height, p.height);
    }
}

void ExpectWholeTableAtEachScale(HMODULE module) {
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.Ok());
    for (const Scale& scale : kScales) {
        if (scale.dpi == 96) continue;  // the table's own sizes, above
        for (const Picture& p : kTable) {
            SCOPED_TRACE("picture " + std::to_string(p.id) + " at " + std::to_string(scale.dpi));
            const Pixels pixels = DecodePng(module, p.id, scale.type);
            EXPECT_EQ(pixels.width, StripWidth(p, scale.dpi));
            EXPECT_EQ(pixels.height, StripHeight(p, scale.dpi));
        }
    }
}

// Distinct pixels between frame `frame` and frame 0 of a strip cut as the toolkit cuts it.
int FramePixelsDiffering(const Pixels& pixels, int frames, int frame) {
    const int frameWidth = pixels.width / frames;
    int differing = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < frameWidth; ++x)
            if (pixels.At(frame * frameWidth + x, y) != pixels.At(x, y)) ++differing;
    return differing;
}

int Alpha(UINT32 argb) { return static_cast<int>(argb >> 24); }

// The number in `attribute="N"` of the first <svg> element of `text`; -1 when there is none.
int SvgAttribute(const std::string& text, const std::string& attribute) {
    const size_t svg = text.find("<svg");
    const size_t end = svg == std::string::npos ? svg : text.find('>', svg);
    const size_t at = end == std::string::npos ? end : text.find(" " + attribute + "=\"", svg);
    if (at == std::string::npos || at > end) return -1;
    const size_t digits = at + attribute.size() + 3;
    return digits < text.size() && isdigit(static_cast<unsigned char>(text[digits])) ? atoi(text.c_str() + digits) : -1;
}

// The art sources resources/skin/<id>_<name>.svg by id, with the size each declares for itself.
struct SvgSize {
    std::wstring name;
    int width = -1, height = -1;
};
std::map<int, SvgSize> SkinSources() {
    std::map<int, SvgSize> sources;
    const std::wstring dir = Paths::Join(testing_support::SourceDir(), L"resources\\skin");
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Paths::Join(dir, L"*.svg").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return sources;
    do {
        const int id = _wtoi(entry.cFileName);
        if (id <= 0) continue;
        const std::string text = testing_support::ReadFileBytes(Paths::Join(dir, entry.cFileName));
        sources[id] = {entry.cFileName, SvgAttribute(text, "width"), SvgAttribute(text, "height")};
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return sources;
}

}  // namespace

// The table and the art agree: one SVG per row, each declaring the row's size as its own.
TEST(SkinTest, EverySourcePictureIsOneRowOfTheTableAtItsOwnSize) {
    const std::map<int, SvgSize> sources = SkinSources();
    ASSERT_FALSE(sources.empty()) << "no resources\\skin\\*.svg";
    std::set<int> tableIds, sourceIds;
    for (const Picture& p : kTable) tableIds.insert(p.id);
    for (const auto& source : sources) sourceIds.insert(source.first);
    EXPECT_EQ(sourceIds, tableIds);
    for (const Picture& p : kTable) {
        auto source = sources.find(p.id);
        if (source == sources.end()) continue;
        SCOPED_TRACE(WideToUtf8(source->second.name));
        EXPECT_EQ(source->second.width, p.width);
        EXPECT_EQ(source->second.height, p.height);
    }
}

TEST(SkinTest, EveryPictureOfTheTableDecodesAtItsSizeFromThisBinary) { ExpectWholeTable(GetModuleHandleW(nullptr)); }

TEST(SkinTest, UninstallerCarriesEveryPictureAtItsSize) {
    ScopedModule module = LoadUninstallerResources();
    ASSERT_TRUE(module) << GetLastError();
    ExpectWholeTable(module.get());
}

TEST(SkinTest, EveryPictureDecodesAtEachScaleFromThisBinaryAndTheUninstaller) {
    ExpectWholeTableAtEachScale(GetModuleHandleW(nullptr));
    ScopedModule module = LoadUninstallerResources();
    ASSERT_TRUE(module) << GetLastError();
    ExpectWholeTableAtEachScale(module.get());
}

TEST(SkinTest, EachScaleCarriesExactlyTheTableInChinese) {
    std::set<int> expected;
    for (const Picture& p : kTable) expected.insert(p.id);
    ScopedModule module = LoadUninstallerResources();
    ASSERT_TRUE(module);
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    for (const Scale& scale : kScales) {
        SCOPED_TRACE(std::to_string(scale.dpi));
        EXPECT_EQ(PngResourceIds(GetModuleHandleW(nullptr), scale.type), expected);
        EXPECT_EQ(PngResourceIds(module.get(), scale.type), expected);
        for (const Picture& p : kTable) {
            EXPECT_NE(FindResourceExW(nullptr, scale.type, MAKEINTRESOURCEW(p.id), kZhCn), nullptr) << p.id;
            EXPECT_EQ(FindResourceExW(nullptr, scale.type, MAKEINTRESOURCEW(p.id), english), nullptr) << p.id;
        }
    }
}

TEST(SkinTest, PngResourcesAreExactlyTheTable) {
    std::set<int> expected;
    for (const Picture& p : kTable) expected.insert(p.id);
    EXPECT_EQ(PngResourceIds(GetModuleHandleW(nullptr)), expected);
    ScopedModule module = LoadUninstallerResources();
    ASSERT_TRUE(module);
    EXPECT_EQ(PngResourceIds(module.get()), expected);
}

TEST(SkinTest, PicturesAreFiledInChineseOnly) {
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    for (const Picture& p : kTable) {
        SCOPED_TRACE("picture " + std::to_string(p.id));
        EXPECT_NE(FindResourceExW(nullptr, L"PNG", MAKEINTRESOURCEW(p.id), kZhCn), nullptr);
        EXPECT_EQ(FindResourceExW(nullptr, L"PNG", MAKEINTRESOURCEW(p.id), english), nullptr);
    }
}

// Hover, pressed and checked states must be visible: each frame of a strip differs from frame 0.
TEST(SkinTest, EveryStateFrameDiffersFromTheNormalFrame) {
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.Ok());
    for (const Scale& scale : kScales) {
        for (const Picture& p : kTable) {
            if (p.frames == 1) continue;
            const Pixels pixels = DecodePng(nullptr, p.id, scale.type);
            ASSERT_EQ(pixels.width, scale.dpi == 96 ? p.width : StripWidth(p, scale.dpi)) << p.id;
            for (int frame = 1; frame < p.frames; ++frame)
                EXPECT_GT(FramePixelsDiffering(pixels, p.frames, frame), 0)
                    << "picture " << p.id << " at " << scale.dpi << " frame " << frame;
        }
    }
}

TEST(SkinTest, RoundedAndTranslucentPartsCarryAlpha) {
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.Ok());
    struct Probe {
        int id, x, y;
        int minAlpha, maxAlpha;
        const char* what;
    };
    const Probe probes[] = {
        {323, 0, 0, 0, 0, "outside the pill's corner"},
        {323, 48, 16, 255, 255, "inside the pill"},
        {304, 296 + 1, 0, 0, 0, "outside the hover frame's corner"},
        {237, 0, 0, 0, 120, "outside the rounded corner"},
        {308, 198, 50, 0, 0, "the two columns past the 198-pixel card"},
        {308, 100, 54, 255, 255, "inside the card"},
        {312, 2, 2, 0, 0, "outside the circle"},
        {312, 38, 38, 255, 255, "the circle's middle"},
        {313, 0, 0, 0, 60, "outside the panel's corner"},
        {314, 271, 208, 120, 160, "the translucent mask"},
        {315, 5, 215, 0, 0, "the transparent picture's background"},
        {301, 9, 0, 0, 0, "around the normal close cross"},
        {305, 0, 0, 255, 255, "the opaque main background"},
        {300, 271, 200, 255, 255, "the opaque window body"},
    };
    // Each probe at each scale, its place scaled with the picture.
    for (const Scale& scale : kScales) {
        for (const Probe& probe : probes) {
            SCOPED_TRACE(std::to_string(probe.id) + " at " + std::to_string(scale.dpi) + ": " + probe.what);
            const Pixels pixels = DecodePng(nullptr, probe.id, scale.type);
            const int x = Scaled(probe.x, scale.dpi), y = Scaled(probe.y, scale.dpi);
            ASSERT_GT(pixels.width, x);
            ASSERT_GT(pixels.height, y);
            const int alpha = Alpha(pixels.At(x, y));
            EXPECT_GE(alpha, probe.minAlpha);
            EXPECT_LE(alpha, probe.maxAlpha);
        }
    }
}
