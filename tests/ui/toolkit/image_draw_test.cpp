// Pictures, the skin registry, fonts and the drawing routines, drawn into real DIBs through GDI+.
#include <gtest/gtest.h>

#include "tests/ui/toolkit/test_art.h"
#include "tests/ui/toolkit/toolkit_test_support.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/draw.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/skin_resources.h"
#include "ui/toolkit/skin_table.h"

using namespace toolkit_test;

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;

CImage* Art(int id) {
    EnsureUi();
    return CSkinResources::Instance()->GetImage(id);
}

}  // namespace

TEST(ImageTest, FramesOfAStripAndAFramePastTheLastDrawsFrameZero) {
    CImage* strip = Art(TestArt::kStrip3);
    ASSERT_TRUE(strip && strip->IsValid());
    EXPECT_EQ(30, strip->GetWidth());
    EXPECT_EQ(10, strip->GetFrameWidth());
    struct Case {
        int frame;
        DWORD colour;
    } cases[] = {{0, 0xFF0000}, {1, 0x00FF00}, {2, 0x0000FF}, {3, 0xFF0000}, {7, 0xFF0000}};
    for (const Case& c : cases) {
        Canvas canvas(10, 10, kWhite);
        strip->Draw(canvas.Dc(), 0, 0, 10, 10, c.frame);
        Pixels p = canvas.Read();
        EXPECT_EQ(c.colour, p.Rgb(5, 5)) << "frame " << c.frame;
        EXPECT_EQ(c.colour, p.Rgb(9, 9)) << "frame " << c.frame;
    }
}

TEST(ImageTest, FrameCountOfZeroCountsAsOne) {
    CImage image;
    image.SetFrameCount(0);
    EXPECT_EQ(0, image.GetFrameWidth());
    EXPECT_FALSE(image.IsValid());
    // Drawing an invalid picture changes nothing.
    Canvas canvas(4, 4, kWhite);
    image.Draw(canvas.Dc(), 0, 0, 4, 4, 0);
    EXPECT_EQ(0xFFFFFFu, canvas.Read().Rgb(1, 1));
}

TEST(SkinResourcesTest, MinusOneAndUnregisteredIdsGiveNull) {
    EnsureUi();
    CSkinResources* skin = CSkinResources::Instance();
    EXPECT_EQ(nullptr, skin->GetImage(-1));
    EXPECT_EQ(nullptr, skin->GetImage(123456));
    EXPECT_EQ(nullptr, skin->GetFont(123456));
}

TEST(SkinResourcesTest, RegistrationIsOnceAndAMissingPictureIsAnInvalidImage) {
    EnsureUi();
    CSkinResources* skin = CSkinResources::Instance();
    EXPECT_EQ(1, skin->RegisterImage(9100, 9999, 3));  // no such resource in this program
    EXPECT_EQ(0, skin->RegisterImage(9100, TestArt::kStrip3, 3));
    CImage* missing = skin->GetImage(9100);
    ASSERT_NE(nullptr, missing);
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(missing, skin->GetImage(9100));  // made once, shared afterwards
    EXPECT_EQ(0, skin->RegisterImage(TestArt::kStrip3, TestArt::kStrip3, 3));
    EXPECT_EQ(Art(TestArt::kStrip3), Art(TestArt::kStrip3));
}

TEST(SkinResourcesTest, StartUpRegistersTheWholeSkinWithItsSizesAndFrames) {
    EnsureUi();
    CSkinResources* skin = CSkinResources::Instance();
    for (const Skin::ImageEntry& entry : Skin::kImages) {
        EXPECT_EQ(0, skin->RegisterImage(entry.id, entry.id, entry.frames)) << entry.id;
        CImage* image = skin->GetImage(entry.id);
        ASSERT_NE(nullptr, image) << entry.id;
        EXPECT_TRUE(image->IsValid()) << entry.id;
        EXPECT_EQ(entry.frames, image->GetFrameCount()) << entry.id;
        EXPECT_EQ(entry.width, image->GetWidth()) << entry.id;
        EXPECT_EQ(entry.height, image->GetHeight()) << entry.id;
        EXPECT_EQ(entry.width / entry.frames, image->GetFrameWidth()) << entry.id;
    }
    for (const Skin::FontEntry& entry : Skin::kFonts) {
        EXPECT_EQ(0, skin->RegisterFont(entry.id, L"x", entry.sizePx, entry.style)) << entry.id;
        Gdiplus::Font* font = skin->GetFont(entry.id);
        ASSERT_NE(nullptr, font) << entry.id;
        EXPECT_EQ(Gdiplus::REAL(entry.sizePx), font->GetSize()) << entry.id;
        EXPECT_EQ(entry.style, font->GetStyle()) << entry.id;
        EXPECT_EQ(font, skin->GetFont(entry.id));
    }
}

TEST(DpiTest, LengthsAndRectanglesScaleOnceRoundingHalvesUp) {
    struct Case {
        int logical;
        UINT dpi;
        int scaled;
    } cases[] = {{542, 96, 542}, {542, 120, 678}, {542, 144, 813},  {468, 144, 702}, {255, 144, 383},
                 {18, 120, 23},  {23, 144, 35},   {542, 192, 1084}, {-5, 144, -8}};
    for (const Case& c : cases) EXPECT_EQ(c.scaled, Dpi::Scale(c.logical, c.dpi)) << c.logical << " at " << c.dpi;
    // Corner and size each rounded once: the size is that of a picture scaled alike, wherever it stands.
    const RECT card = Dpi::ScaleRect(RECT{65, 183, 65 + 198, 183 + 108}, 144);
    EXPECT_EQ(98, card.left);
    EXPECT_EQ(275, card.top);
    EXPECT_EQ(297, card.right - card.left);
    EXPECT_EQ(162, card.bottom - card.top);
    for (UINT dpi : {120u, 144u, 168u, 192u}) {
        const RECT there = Dpi::RescaleRect(Dpi::ScaleRect(RECT{65, 183, 263, 291}, dpi), dpi, 96);
        const RECT card96 = {65, 183, 263, 291};
        EXPECT_TRUE(EqualRect(&there, &card96)) << dpi;  // and back again
    }
}

// Shipped scales (144, 192) are decoded; the others are made from the nearest larger one. Either way
// each frame is the 96-DPI frame scaled like a control, and every frame stays its own.
TEST(SkinResourcesTest, EveryDpiGetsEachPictureWithScaledFramesMadeOnce) {
    EnsureUi();
    CSkinResources* skin = CSkinResources::Instance();
    for (UINT dpi : {120u, 144u, 168u, 192u, 240u}) {
        for (const Skin::ImageEntry& entry : Skin::kImages) {
            SCOPED_TRACE(std::to_string(entry.id) + " at " + std::to_string(dpi));
            CImage* image = skin->GetImage(entry.id, dpi);
            ASSERT_NE(nullptr, image);
            ASSERT_TRUE(image->IsValid());
            EXPECT_EQ(entry.frames, image->GetFrameCount());
            EXPECT_EQ(Dpi::Scale(entry.width / entry.frames, dpi), image->GetFrameWidth());
            EXPECT_EQ(entry.frames * image->GetFrameWidth(), image->GetWidth());
            EXPECT_EQ(Dpi::Scale(entry.height, dpi), image->GetHeight());
            EXPECT_EQ(image, skin->GetImage(entry.id, dpi));
            EXPECT_EQ(image, skin->ImageAtDpi(skin->GetImage(entry.id), dpi));
            EXPECT_EQ(skin->GetImage(entry.id), skin->ImageAtDpi(image, 96));
        }
    }
    CImage own;
    EXPECT_EQ(&own, skin->ImageAtDpi(&own, 144));  // not the registry's: no other sizes
}

TEST(SkinResourcesTest, AMadeScaleKeepsItsFramesApartAndItsTransparency) {
    EnsureUi();
    // The remedy card at 120 DPI, made from the 144 rendering: 250-pixel frames, the last two columns of
    // each frame (past the 198-pixel card) transparent, the checked frame differing from the unchecked.
    CImage* card = CSkinResources::Instance()->GetImage(Skin::kImageRemedyCard1, 120);
    ASSERT_TRUE(card && card->IsValid());
    ASSERT_EQ(250, card->GetFrameWidth());
    Canvas unchecked(250, 135, 0), checked(250, 135, 0);
    card->Draw(unchecked.Dc(), 0, 0, 250, 135, 0);
    card->Draw(checked.Dc(), 0, 0, 250, 135, 4);
    const Pixels a = unchecked.Read(), b = checked.Read();
    EXPECT_TRUE(ColourNear(0, a.Rgb(249, 67), 8));
    EXPECT_TRUE(ColourNear(0, b.Rgb(249, 67), 8));
    EXPECT_NE(0u, a.Rgb(125, 67));
    int differing = 0;
    for (int y = 0; y < 135; ++y)
        for (int x = 0; x < 250; ++x) differing += a.At(x, y) != b.At(x, y);
    EXPECT_GT(differing, 100);
}

TEST(SkinResourcesTest, FontsScaleWithTheDpi) {
    EnsureUi();
    CSkinResources* skin = CSkinResources::Instance();
    for (const Skin::FontEntry& entry : Skin::kFonts) {
        for (UINT dpi : {120u, 144u, 192u}) {
            Gdiplus::Font* font = skin->GetFont(entry.id, dpi);
            ASSERT_NE(nullptr, font) << entry.id;
            EXPECT_FLOAT_EQ(entry.sizePx * dpi / 96.0f, font->GetSize()) << entry.id << " at " << dpi;
            EXPECT_EQ(entry.style, font->GetStyle()) << entry.id;
            EXPECT_EQ(font, skin->FontAtDpi(skin->GetFont(entry.id), dpi));
        }
    }
    EXPECT_EQ(nullptr, skin->FontAtDpi(nullptr, 144));
}

TEST(DefaultFontFaceTest, TheLowestFoundFlagNamesTheFace) {
    struct Case {
        int found;
        const wchar_t* face;
    } cases[] = {{0, L""},
                 {1, L"微软雅黑"},
                 {2 | 8, L"Microsoft YaHei"},
                 {4, L"Microsoft YaHei UI"},
                 {8 | 0x20, L"宋体"},
                 {0x10, L"新細明體"},
                 {0x20, L"Tahoma"},
                 {0x3F, L"微软雅黑"}};
    for (const Case& c : cases) EXPECT_EQ(c.face, CDefaultFontFace::FaceForFlags(c.found)) << c.found;
    ASSERT_NE(nullptr, CDefaultFontFace::Instance());
    HFONT font = CDefaultFontFace::Instance()->GetHFont();
    ASSERT_NE(nullptr, font);
    LOGFONTW info = {};
    GetObjectW(font, sizeof(info), &info);
    EXPECT_EQ(-12, info.lfHeight);
    EXPECT_EQ(GB2312_CHARSET, info.lfCharSet);
    EXPECT_EQ(CDefaultFontFace::Instance()->GetFaceName(), std::wstring(info.lfFaceName));
}

TEST(DrawTest, ColourConversionSwapsRedAndBlueUnderTheAlpha) {
    EXPECT_EQ(0x80332211u, ToArgb(RGB(0x33, 0x22, 0x11), 0x80));
    EXPECT_EQ(0xFE0000FFu, ToArgb(RGB(0, 0, 255), 254));
}

TEST(DrawTest, TextAtAlphaZeroOrEmptyDrawsNothingAndAtFullAlphaDraws) {
    EnsureUi();
    Gdiplus::Font* font = CSkinResources::Instance()->GetFont(Skin::kFont22);
    ASSERT_NE(nullptr, font);
    RECT rect = {0, 0, 120, 40};
    auto darkPixels = [&](const std::wstring& text, BYTE alpha) {
        Canvas canvas(120, 40, kWhite);
        DrawTextAlpha(canvas.Dc(), text, rect, font, RGB(0, 0, 0), TextFlags::kControlDefault, alpha);
        Pixels p = canvas.Read();
        int dark = 0;
        for (DWORD px : p.data) dark += (px & 0xFF) < 0x80;
        return dark;
    };
    EXPECT_EQ(0, darkPixels(L"卸载 Ab", 0));
    EXPECT_EQ(0, darkPixels(L"", 255));
    EXPECT_GT(darkPixels(L"卸载 Ab", 255), 20);
}

TEST(DrawTest, FillAtAlphaBlendsOverWhatIsThere) {
    Canvas canvas(10, 10, kWhite);
    FillRectAlpha(canvas.Dc(), RECT{0, 0, 5, 10}, RGB(0, 0, 0), 255);
    FillRectAlpha(canvas.Dc(), RECT{5, 0, 10, 10}, RGB(0, 0, 0), 128);
    FillRectAlpha(nullptr, RECT{0, 0, 10, 10}, RGB(0, 0, 0), 255);  // no DC: nothing, no crash
    Pixels p = canvas.Read();
    EXPECT_EQ(0x000000u, p.Rgb(2, 5));
    DWORD half = p.At(7, 5) & 0xFF;
    EXPECT_NEAR(127, static_cast<int>(half), 3);
}

TEST(DrawTest, NineGridAtThePicturesOwnSizeReproducesItPixelForPixel) {
    CImage* nine = Art(TestArt::kNine);
    ASSERT_TRUE(nine && nine->IsValid());
    Canvas plain(30, 30, kWhite), grid(30, 30, kWhite);
    nine->Draw(plain.Dc(), 5, 5, 20, 20, 0);
    DrawImageNineGrid(grid.Dc(), nine, RECT{5, 5, 25, 25}, RECT{5, 5, 15, 15});
    Pixels a = plain.Read(), b = grid.Read();
    int differing = 0;
    for (size_t i = 0; i < a.data.size(); ++i) differing += a.data[i] != b.data[i];
    EXPECT_EQ(0, differing);
    EXPECT_NE(a.Rgb(6, 6), a.Rgb(24, 24));  // the picture is not one colour: misplaced pieces would show
}

TEST(DrawTest, NineGridKeepsCornersAndStretchesTheMiddle) {
    CImage* nine = Art(TestArt::kNine);
    ASSERT_TRUE(nine && nine->IsValid());
    Canvas source(20, 20, kWhite), grid(60, 40, kWhite);
    nine->Draw(source.Dc(), 0, 0, 20, 20, 0);
    DrawImageNineGrid(grid.Dc(), nine, RECT{0, 0, 60, 40}, RECT{5, 5, 15, 15});
    Pixels s = source.Read(), g = grid.Read();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(s.Rgb(x, y), g.Rgb(x, y));                      // top-left
            EXPECT_EQ(s.Rgb(15 + x, y), g.Rgb(55 + x, y));            // top-right
            EXPECT_EQ(s.Rgb(x, 15 + y), g.Rgb(x, 35 + y));            // bottom-left
            EXPECT_EQ(s.Rgb(15 + x, 15 + y), g.Rgb(55 + x, 35 + y));  // bottom-right
        }
}

TEST(DrawTest, StretchHKeepsThePicturesHeightAtTheTop) {
    CImage* bar = Art(TestArt::kBar);
    ASSERT_TRUE(bar && bar->IsValid());
    Canvas canvas(100, 20, kWhite);
    DrawImageStretchH(canvas.Dc(), bar, RECT{10, 2, 90, 20});
    Pixels p = canvas.Read();
    EXPECT_EQ(0x3366FFu, p.Rgb(50, 4));
    EXPECT_EQ(0x3366FFu, p.Rgb(11, 7));
    EXPECT_EQ(0xFFFFFFu, p.Rgb(50, 12));  // below the picture's own height
    EXPECT_EQ(0xFFFFFFu, p.Rgb(95, 4));
}

TEST(DrawTest, AStretchedNineGridCoversEveryPixelWithoutSeams) {
    struct Case {
        int art, width, height;
        RECT centre;
    } cases[] = {{TestArt::kNine, 37, 29, {5, 5, 15, 15}},
                 {TestArt::kNine, 13, 11, {5, 5, 15, 15}},
                 {Skin::kImageWindowBackground, 460, 300, Skin::kBackgroundCentre},
                 {Skin::kImageWindowBackground, 542, 468, Skin::kBackgroundCentre}};
    for (const Case& c : cases) {
        CImage* image = Art(c.art);
        ASSERT_TRUE(image && image->IsValid());
        Canvas canvas(c.width, c.height, 0x00000000);  // transparent black: any gap shows
        DrawImageNineGrid(canvas.Dc(), image, RECT{0, 0, c.width, c.height}, c.centre);
        Pixels p = canvas.Read();
        int gaps = 0, firstGap = -1;
        for (size_t i = 0; i < p.data.size(); ++i)
            if ((p.data[i] >> 24) < 0xF0) {
                if (firstGap < 0) firstGap = static_cast<int>(i);
                ++gaps;
            }
        EXPECT_EQ(0, gaps) << c.width << "x" << c.height << " first at " << firstGap % c.width << ","
                           << firstGap / c.width;
    }
}

// Pieces stretched along one axis whose lines are all alike are drawn as copies of those lines: the result
// must be, pixel for pixel, what resampling the piece (shifted a quarter pixel, edges mirrored) gives.
TEST(DrawTest, StretchedAlikeLinesMatchTheResampledStretch) {
    struct Case {
        int art;
        UINT dpi;
        int width, height;  // the destination; the band is the picture's centre rows, or the whole bar
        bool bar;
        DWORD fill;  // what the piece is drawn over
    } cases[] = {{Skin::kImageWindowBackground, 96, 542, 468, false, 0},
                 {Skin::kImageWindowBackground, 96, 542, 330, false, 0},   // shrunk
                 {Skin::kImageWindowBackground, 96, 542, 1000, false, 0},  // more than three copies
                 {Skin::kImageWindowBackground, 144, 813, 702, false, 0},
                 {TestArt::kBar, 96, 97, 6, true, 0},
                 {TestArt::kHalfRed, 96, 37, 10, true, 0xFF3366AA}};  // half transparent, over a colour
    EnsureUi();
    for (const Case& c : cases) {
        CImage* image = CSkinResources::Instance()->GetImage(c.art, c.dpi);
        ASSERT_TRUE(image && image->IsValid());
        const RECT centre =
            c.bar ? RECT{0, 0, image->GetWidth(), image->GetHeight()} : Dpi::ScaleRect(Skin::kBackgroundCentre, c.dpi);
        const int bottom = image->GetHeight() - centre.bottom;
        Canvas drawn(c.width, c.height, c.fill), resampled(c.width, c.height, c.fill);
        if (c.bar)
            DrawImageStretchH(drawn.Dc(), image, RECT{0, 0, c.width, c.height});
        else
            DrawImageNineGrid(drawn.Dc(), image, RECT{0, 0, c.width, c.height}, centre);
        const int bandHeight = c.bar ? c.height : c.height - centre.top - bottom;
        {
            Gdiplus::Graphics graphics(resampled.Dc());
            Gdiplus::ImageAttributes wrap;
            wrap.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
            const float shiftX = c.bar ? 0.25f : 0.0f, shiftY = c.bar ? 0.0f : 0.25f;
            graphics.DrawImage(image->Bitmap(),
                               Gdiplus::RectF(-shiftX, float(centre.top) - shiftY, float(c.width), float(bandHeight)),
                               float(centre.left), float(centre.top), float(centre.right - centre.left),
                               float(centre.bottom - centre.top), Gdiplus::UnitPixel, &wrap);
        }
        Pixels a = drawn.Read(), b = resampled.Read();
        int differing = 0, first = -1;
        for (int y = centre.top; y < centre.top + bandHeight; ++y)
            for (int x = 0; x < c.width; ++x)
                if (a.At(x, y) != b.At(x, y)) {
                    if (first < 0) first = y * c.width + x;
                    ++differing;
                }
        EXPECT_EQ(0, differing) << c.art << " at " << c.dpi << " DPI, " << c.width << "x" << c.height << ": first at "
                                << first % c.width << "," << first / c.width;
        EXPECT_NE(c.fill, a.At(c.width / 2, centre.top + bandHeight / 2));  // the band was drawn
    }
}
