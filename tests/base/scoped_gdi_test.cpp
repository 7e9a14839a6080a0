#include <gtest/gtest.h>

#include <utility>

#include "base/scoped_gdi.h"

namespace {

bool Alive(HGDIOBJ object) { return GetObjectType(object) != 0; }

TEST(ScopedGdiTest, OwnersDeleteTheirObjectOnceAndMovesHandOver) {
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Tahoma");
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HRGN region = CreateRectRgn(0, 0, 3, 3);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ objects[] = {bitmap, font, pen, brush, region, dc};
    for (HGDIOBJ object : objects) ASSERT_TRUE(Alive(object));
    {
        ScopedBitmap ownedBitmap(bitmap);
        ScopedFont ownedFont(font);
        ScopedPen ownedPen(pen);
        ScopedBrush ownedBrush(brush);
        ScopedRegion ownedRegion(region);
        ScopedMemoryDc ownedDc(dc);
        ScopedBitmap moved(std::move(ownedBitmap));
        EXPECT_FALSE(ownedBitmap.IsValid());
        EXPECT_EQ(moved.Get(), bitmap);
        for (HGDIOBJ object : objects) EXPECT_TRUE(Alive(object));
    }
    for (HGDIOBJ object : objects) EXPECT_FALSE(Alive(object)) << object;
}

// While a selection lives its object is the DC's current one; when it goes (or is undone, or moved
// and its new owner goes) the DC's previous object is back, once.
TEST(ScopedGdiTest, SelectionPutsThePreviousObjectBack) {
    ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
    ScopedBitmap first(CreateBitmap(4, 4, 1, 32, nullptr));
    ScopedBitmap second(CreateBitmap(8, 8, 1, 32, nullptr));
    ASSERT_TRUE(dc.IsValid() && first.IsValid() && second.IsValid());
    const HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BITMAP);
    ASSERT_NE(original, nullptr);

    enum class End { kScope, kUndo, kMovedAway };
    for (End end : {End::kScope, End::kUndo, End::kMovedAway}) {
        SCOPED_TRACE(static_cast<int>(end));
        ScopedSelectObject kept;
        {
            ScopedSelectObject selection(dc.Get(), first.Get());
            EXPECT_TRUE(selection.Selected());
            EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), first.Get());
            if (end == End::kUndo) {
                selection.Undo();
                EXPECT_FALSE(selection.Selected());
                EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
                SelectObject(dc.Get(), second.Get());  // a later undo must not put `original` back again
            }
            if (end == End::kMovedAway) kept = std::move(selection);
        }
        if (end == End::kMovedAway) {
            EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), first.Get()) << "undone by the moved-from owner";
            kept.Undo();
        }
        if (end == End::kUndo) {
            EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), second.Get()) << "undone twice";
            SelectObject(dc.Get(), original);
        }
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
    }

    // Nothing to select into, or nothing to select: nothing happens.
    ScopedSelectObject noDc(nullptr, first.Get());
    ScopedSelectObject noObject(dc.Get(), nullptr);
    EXPECT_FALSE(noDc.Selected());
    EXPECT_FALSE(noObject.Selected());
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
}

}  // namespace
