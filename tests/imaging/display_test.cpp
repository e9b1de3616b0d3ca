// Display of surfaces on headless framebuffers in both display models: opaque surfaces in one
// transfer per segment, transparent ones as the mask-and-paint pair, rectangles across a
// segment boundary, the display header's fields, and DisplayDamage's pass over the list.
#include <gtest/gtest.h>

#include "imaging/KX7Lib.h"
#include "platform/gdi_fixture.h"
#include "surface_helpers.h"

namespace {

// Paints surfaces with an index that depends on position, shows them on an in-memory framebuffer,
// and checks both the pixels and the rectangles that the transfers touched. Each test runs once
// per display model. SetUp must select and realize the palette before anything is drawn, and it
// empties Fb.Changed last, so that list holds only what the test itself transfers. The painted
// indexes run from 10 to 245, which keeps them off the ten entries at either end of the palette,
// where Windows keeps its static colours.
uint8_t IndexAt(int32_t X, int32_t Y) {
    return static_cast<uint8_t>(10 + (X * 7 + Y * 13) % 236);
}

void Paint(TTestSurface& S) {
    for (int32_t y = 0; y < S->Height; ++y)
        for (int32_t x = 0; x < S->Width; ++x)
            S.Set(x, y, IndexAt(x, y));
}

} // namespace

class DisplayTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        KX7LibInitialization();
        Fb.Resize(660, 320);
        Fb.Changed.clear();
        DC = CreateFramebufferDC(&Fb, TPoint{0, 0}, TRect{0, 0, 660, 320}, 0x51);
        // The display model is chosen before the palette is made and realized, so both steps run
        // under the model being tested.
        SetPaletteDevice(GetParam());
        Pal = LibraryStylePalette(DC, 7);
        Old = SelectPalette(DC, Pal, 0);
        RealizePalette(DC);
        FillSolidRect(DC, TRect{0, 0, 660, 320}, RGB(0, 128, 128));
        // The background is read back from the framebuffer instead of being computed from the RGB
        // value, so comparisons use the pixel exactly as the fill stored it.
        Under = Fb.Row(0)[0];
        Fb.Changed.clear();
    }
    // The old palette goes back into the DC first, because GDI does not allow a palette to be
    // deleted while it is selected. The display model is reset so that the choice does not carry
    // over to later tests.
    void TearDown() override {
        SelectPalette(DC, Old, 0);
        DeleteObject(Pal);
        DeleteFramebufferDC(DC);
        SetPaletteDevice(false);
    }
    uint32_t Colour(int Index) {
        PALETTEENTRY e;
        GetPaletteEntries(Pal, static_cast<UINT>(Index), 1, &e);
        // Packs red into the high byte to match the framebuffer's pixels; a COLORREF would have
        // red in the low byte.
        return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
    }
    uint32_t At(int X, int Y) { return Fb.Row(Y)[X]; }
    // The framebuffer shows SourceRect of S at P, and the background elsewhere in Around.
    void ExpectShown(TTestSurface& S, const TRect& SourceRect, TPoint P, const TRect& Around) {
        for (int32_t y = Around.Top; y < Around.Bottom; ++y)
            for (int32_t x = Around.Left; x < Around.Right; ++x) {
                // Maps a framebuffer pixel back to the surface. With P at (100, 50) and a source
                // corner of (5, 190), pixel (100, 60) comes from (5, 200).
                const int32_t sx = x - P.X + SourceRect.Left, sy = y - P.Y + SourceRect.Top;
                const bool in = sx >= SourceRect.Left && sx < SourceRect.Right &&
                                sy >= SourceRect.Top && sy < SourceRect.Bottom;
                uint32_t want = Under;
                // The bounds test comes first, so Get is not called for positions outside
                // SourceRect. Transparent pixels keep the background as the expected value.
                if (in && S->TransparentIndex() != S.Get(sx, sy))
                    want = Colour(S.Get(sx, sy));
                ASSERT_EQ(At(x, y), want) << x << "," << y;
            }
    }

    TFramebuffer Fb;
    HDC DC = nullptr;
    HPALETTE Pal = nullptr, Old = nullptr;
    uint32_t Under = 0;
};

INSTANTIATE_TEST_SUITE_P(BothModels, DisplayTest, testing::Values(false, true),
                         [](const auto& I) { return I.param ? "PaletteDevice" : "TrueColour"; });

TEST_P(DisplayTest, OpaqueSurfaceIsShownOneToOne) {
    TTestSurface s(30, 12, -1, &BMInfo);
    Paint(s);
    // With every segment unlocked beforehand, Display has to take its own locks, and the check
    // after it shows that it releases them too.
    for (auto* seg : s.Image->Segments)
        seg->Unlock();
    EXPECT_EQ(s->Display(DC, TPoint{3, 4}, s->GetBounds()), 12);
    for (auto* seg : s.Image->Segments)
        EXPECT_FALSE(seg->Locked());
    ExpectShown(s, s->GetBounds(), TPoint{3, 4}, TRect{0, 0, 40, 20});
    EXPECT_EQ(BMInfo.bmiHeader.biWidth, 30);
    EXPECT_EQ(BMInfo.bmiHeader.biHeight, 12);
    // Rows are padded to four bytes, so 30 pixels take 32 bytes.
    EXPECT_EQ(BMInfo.bmiHeader.biSizeImage, 32u * 12u);
}

TEST_P(DisplayTest, RectangleAcrossASegmentBoundaryTakesTwoTransfersLowerFirst) {
    // 640 x 301: segment 0 holds rows 200-300, segment 1 rows 99-199.
    TTestSurface s(640, 301, -1, &BMInfo);
    Paint(s);
    const TRect r{5, 190, 25, 210};
    EXPECT_EQ(s->Display(DC, TPoint{100, 50}, r), 20);
    // Rows 200-209 belong to segment 0 and land at y 60-69; rows 190-199 belong to segment 1 and
    // land at y 50-59. The result 20 is the rows of both transfers together.
    EXPECT_EQ(Fb.Changed, (std::vector<TRect>{{100, 60, 120, 70}, {100, 50, 120, 60}}));
    ExpectShown(s, r, TPoint{100, 50}, TRect{95, 45, 125, 75});
}

TEST_P(DisplayTest, TransparentSurfaceLeavesTheDestinationUnderItsTransparentPixels) {
    TTestSurface s(12, 6, 77, &BMInfo);
    Paint(s);
    // Lays a checkerboard of the transparent index over the picture. Paint also gives 77 at (4,
    // 3), since 10 + 28 + 39 = 77, so that pixel is transparent as well.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = (y % 2); x < 12; x += 2)
            s.Set(x, y, 77);
    s->Display(DC, TPoint{2, 2}, s->GetBounds());
    ExpectShown(s, s->GetBounds(), TPoint{2, 2}, TRect{0, 0, 16, 10});
    // The shared header keeps its identity table.
    EXPECT_EQ(BMInfo.bmiColors[77], 77);
    EXPECT_EQ(BMInfo.bmiColors[0], 0);
}

TEST_P(DisplayTest, HeaderlessSurfacesCannotBeShownUnlessTheyHaveNoSegments) {
    TTestSurface s(8, 8);
    try {
        s->Display(DC, TPoint{0, 0}, s->GetBounds());
        ADD_FAILURE() << "no exception";
    } catch (const KX7Exception& E) {
        EXPECT_STREQ(E.what(), "PBMInfo not initialized for Display");
    }
    // Without segments there is nothing to transfer, so the missing header does not matter and the
    // result is 0 rows.
    TKX7ImageData empty;
    EXPECT_EQ(empty.Display(DC, TPoint{0, 0}, TRect{0, 0, 5, 5}), 0);
    EXPECT_TRUE(Fb.Changed.empty());
}

TEST_P(DisplayTest, DisplayDamageShowsEveryRectangleAtItsPlaceAndClearsTheList) {
    TTestSurface s(640, 301, -1, &BMInfo);
    Paint(s);
    s->ClearDamage();
    s->DisplayDamage(DC, TPoint{0, 0});
    EXPECT_TRUE(Fb.Changed.empty());

    s->AddDamage(TRect{10, 195, 20, 205});
    s->AddDamage(TRect{0, 0, 0, 0});
    s->AddDamage(TRect{600, 0, 700, 3});
    s->DisplayDamage(DC, TPoint{7, 9});
    EXPECT_FALSE(s->HasDamage());
    // With the offset (7, 9), the first rectangle splits at row 200 into y 209-214 and then
    // 204-209. The empty one causes no transfer, and the last is cut at the surface's right edge,
    // 640 + 7 = 647.
    EXPECT_EQ(Fb.Changed,
              (std::vector<TRect>{{17, 209, 27, 214}, {17, 204, 27, 209}, {607, 9, 647, 12}}));
    ExpectShown(s, TRect{10, 195, 20, 205}, TPoint{17, 204}, TRect{15, 200, 30, 216});
}

TEST_P(DisplayTest, FailedDisplayKeepsTheWholeDamageList) {
    TTestSurface s(640, 301, -1, &BMInfo);
    s->ClearDamage();
    s->AddDamage(TRect{0, 250, 10, 260});
    s->AddDamage(TRect{0, 10, 10, 20});
    // Segment 2 holds rows 0-98, which only the second rectangle needs, so the failure comes after
    // the first rectangle has been handled.
    s.Image->Segments[2]->FreeBuffer();
    try {
        s->DisplayDamage(DC, TPoint{0, 0});
        ADD_FAILURE() << "no exception";
    } catch (const KX7Exception& E) {
        EXPECT_STREQ(E.what(), "Segment Lock: segment buffer not allocated");
    }
    // The list is cleared only after a complete pass, so the first rectangle stays listed as well
    // and a later call can show both.
    EXPECT_EQ(DamageRects(*s.Data).size(), 2u);
    EXPECT_FALSE(s.Image->Segments[0]->Locked());
}
