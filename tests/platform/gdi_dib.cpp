// StretchDIBits of bottom-up 8-bit palette-index DIBs in both display models and with all
// three raster operations: row order, source offsets, colour tables, the transparent pair,
// clipping, stretching and refused calls.
#include <algorithm>

#include "platform/gdi_fixture.h"

namespace {

// A W x H DIB whose stored row s, column x holds Value(x, s); rows padded to 4 bytes.
template <typename F> std::vector<uint8_t> Bits(int W, int H, F Value) {
    const int stride = (W + 3) & ~3;
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * H, 0xEE);
    for (int s = 0; s < H; ++s)
        for (int x = 0; x < W; ++x)
            bits[static_cast<size_t>(s) * stride + x] = static_cast<uint8_t>(Value(x, s));
    return bits;
}

uint32_t Colour(HPALETTE Pal, int Index) {
    PALETTEENTRY e;
    GetPaletteEntries(Pal, static_cast<UINT>(Index), 1, &e);
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

} // namespace

class GdiDibTest : public GdiTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GdiTest::SetUp();
        SetPaletteDevice(GetParam());
        Pal = LibraryStylePalette(DC, 7);
        Old = SelectPalette(DC, Pal, 0);
        RealizePalette(DC);
    }
    void TearDown() override {
        SelectPalette(DC, Old, 0);
        DeleteObject(Pal);
        GdiTest::TearDown();
    }
    HPALETTE Pal = nullptr, Old = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothModels, GdiDibTest, testing::Values(false, true),
                         [](const auto& I) { return I.param ? "PaletteDevice" : "TrueColour"; });

TEST_P(GdiDibTest, BottomUpRowsLandTopDown) {
    // Stored row 0 is the picture's bottom row.
    const auto bits = Bits(5, 3, [](int x, int s) { return 20 + s * 10 + x; });
    PalDib dib(5, 3);
    EXPECT_EQ(
        StretchDIBits(DC, 2, 1, 5, 3, 0, 0, 5, 3, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY),
        3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(2 + x, 1 + y), Colour(Pal, 20 + (2 - y) * 10 + x)) << x << "," << y;
    EXPECT_EQ(At(1, 1), 0u);
    EXPECT_EQ(At(7, 1), 0u);
    EXPECT_EQ(At(2, 4), 0u);
    EXPECT_EQ(Fb.Changed, (std::vector<TRect>{TRect{2, 1, 7, 4}}));

    // A source Y counts the stored rows below the area: 1 row from Y 1 is the middle row.
    StretchDIBits(DC, 0, 6, 2, 1, 3, 1, 2, 1, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(At(0, 6), Colour(Pal, 33));
    EXPECT_EQ(At(1, 6), Colour(Pal, 34));
    EXPECT_EQ(At(2, 6), 0u);
}

TEST_P(GdiDibTest, PixelsGoThroughTheColourTableToTheSelectedPalette) {
    const auto bits = Bits(4, 1, [](int x, int) { return x; });
    PalDib dib(4, 1);
    dib.Table[0] = 200;
    dib.Table[1] = 11;
    dib.Table[2] = 255;
    dib.Table[3] = 300; // beyond the palette: entry 0
    StretchDIBits(DC, 0, 0, 4, 1, 0, 0, 4, 1, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(At(0, 0), Colour(Pal, 200));
    EXPECT_EQ(At(1, 0), Colour(Pal, 11));
    EXPECT_EQ(At(2, 0), 0xFFFFFFu);
    EXPECT_EQ(At(3, 0), 0u);
    // A changed table is seen by the next call.
    dib.Table[0] = 100;
    StretchDIBits(DC, 0, 0, 4, 1, 0, 0, 4, 1, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(At(0, 0), Colour(Pal, 100));
}

// Every context shows the colours of the palette it has now: one made after the first was
// freed (perhaps at its address) shows the new palette, one with the same palette the same.
TEST_P(GdiDibTest, EachNewContextShowsThePaletteItHasNow) {
    const auto bits = Bits(2, 1, [](int x, int) { return 40 + x; });
    PalDib dib(2, 1);
    const auto show = [&](HPALETTE P) {
        HDC dc = CreateFramebufferDC(&Fb, TPoint{0, 0}, TRect{0, 0, 16, 8}, 0x51);
        HPALETTE old = SelectPalette(dc, P, 0);
        StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
        SelectPalette(dc, old, 0);
        DeleteFramebufferDC(dc);
        return std::pair{At(0, 0), At(1, 0)};
    };
    EXPECT_EQ(show(Pal), std::pair(Colour(Pal, 40), Colour(Pal, 41)));
    EXPECT_EQ(show(Pal), std::pair(Colour(Pal, 40), Colour(Pal, 41)));
    SelectPalette(DC, Old, 0);
    DeleteObject(Pal);
    Pal = LibraryStylePalette(DC, 99);
    Old = SelectPalette(DC, Pal, 0);
    RealizePalette(DC);
    ASSERT_NE(Colour(Pal, 40), 0u);
    EXPECT_EQ(show(Pal), std::pair(Colour(Pal, 40), Colour(Pal, 41)));
    EXPECT_NE(show(Pal), show(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE))));
}

TEST_P(GdiDibTest, RasterOperationsCombineWithTheDestination) {
    const auto bits = Bits(16, 1, [](int x, int) { return 12 + x * 13; });
    PalDib dib(16, 1);
    struct Case {
        DWORD Rop;
        uint32_t (*Op)(uint32_t, uint32_t);
    } cases[] = {{SRCCOPY, [](uint32_t, uint32_t s) { return s; }},
                 {SRCAND, [](uint32_t d, uint32_t s) { return d & s; }},
                 {SRCPAINT, [](uint32_t d, uint32_t s) { return d | s; }}};
    for (const Case& c : cases) {
        for (int x = 0; x < 16; ++x)
            Fb.Row(0)[x] = 0x5A3C96u ^ (x * 0x010203u);
        StretchDIBits(DC, 0, 0, 16, 1, 0, 0, 16, 1, bits.data(), dib.Info(), DIB_PAL_COLORS, c.Rop);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(At(x, 0), c.Op(0x5A3C96u ^ (x * 0x010203u), Colour(Pal, 12 + x * 13)))
                << std::hex << c.Rop << " at " << x;
    }
}

TEST_P(GdiDibTest, MaskAndPaintPairLeavesTransparentPixelsAlone) {
    // The image library's transparent display: the mask (index 0 where opaque, 255 where
    // transparent) with SRCAND, then the picture with the transparent index as 0 with SRCPAINT.
    constexpr int T = 77;
    const auto bits = Bits(6, 2, [](int x, int s) { return (x + s) % 2 ? T : 30 + x; });
    PalDib mask(6, 2), source(6, 2);
    std::fill(std::begin(mask.Table), std::end(mask.Table), 0);
    mask.Table[T] = 255;
    source.Table[T] = 0;
    FillSolidRect(DC, TRect{0, 0, 16, 8}, RGB(0, 128, 128));
    const uint32_t under = At(0, 0);
    StretchDIBits(DC, 1, 1, 6, 2, 0, 0, 6, 2, bits.data(), mask.Info(), DIB_PAL_COLORS, SRCAND);
    StretchDIBits(DC, 1, 1, 6, 2, 0, 0, 6, 2, bits.data(), source.Info(), DIB_PAL_COLORS, SRCPAINT);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) {
            const int s = 1 - y;
            EXPECT_EQ(At(1 + x, 1 + y), (x + s) % 2 ? under : Colour(Pal, 30 + x)) << x << y;
        }
    EXPECT_EQ(At(0, 1), under);
}

TEST_P(GdiDibTest, ClippedToTheContextAndItsFramebuffer) {
    const auto bits = Bits(8, 8, [](int x, int s) { return 10 + x + 8 * s; });
    PalDib dib(8, 8);
    HDC child = CreateFramebufferDC(&Fb, TPoint{10, 3}, TRect{11, 4, 16, 8}, 0x51);
    Fb.Changed.clear();
    SelectPalette(child, Pal, 0);
    StretchDIBits(child, -1, -1, 8, 8, 0, 0, 8, 8, bits.data(), dib.Info(), DIB_PAL_COLORS,
                  SRCCOPY);
    // Context (0, 0) is framebuffer (10, 3); the DIB starts one pixel up and left of it.
    EXPECT_EQ(At(10, 4), 0u);
    EXPECT_EQ(At(11, 3), 0u);
    EXPECT_EQ(At(11, 4), Colour(Pal, 10 + 2 + 8 * (7 - 2)));
    EXPECT_EQ(At(15, 7), Colour(Pal, 10 + 6 + 8 * (7 - 5)));
    EXPECT_EQ(Fb.Changed, (std::vector<TRect>{TRect{11, 4, 16, 8}}));
    // Entirely outside: nothing written, nothing marked.
    Fb.Changed.clear();
    StretchDIBits(child, 50, 0, 8, 8, 0, 0, 8, 8, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_TRUE(Fb.Changed.empty());
    DeleteFramebufferDC(child);
}

TEST_P(GdiDibTest, SourceOutsideTheDibIsNotRead) {
    const auto bits = Bits(3, 2, [](int x, int s) { return 40 + x + 3 * s; });
    PalDib dib(3, 2);
    // Columns 2..5 and stored rows 1..3: only column 2 of stored row 1 exists.
    StretchDIBits(DC, 0, 0, 4, 3, 2, 1, 4, 3, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(At(0, 2), Colour(Pal, 45));
    for (auto [x, y] : {std::pair{1, 2}, {0, 1}, {0, 0}, {3, 0}})
        EXPECT_EQ(At(x, y), 0u) << x << "," << y;
}

TEST_P(GdiDibTest, StretchesAndTopDownDibs) {
    const auto bits = Bits(2, 2, [](int x, int s) { return 50 + x + 2 * s; });
    PalDib dib(2, 2);
    StretchDIBits(DC, 0, 0, 4, 4, 0, 0, 2, 2, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(x, y), Colour(Pal, 50 + x / 2 + 2 * (1 - y / 2))) << x << "," << y;
    dib.Header.biHeight = -2; // stored row 0 is the top row
    StretchDIBits(DC, 8, 0, 2, 2, 0, 0, 2, 2, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(At(8, 0), Colour(Pal, 50));
    EXPECT_EQ(At(9, 1), Colour(Pal, 53));
}

TEST_F(GdiTest, RefusedTransfersDrawNothing) {
    const std::vector<uint8_t> bits(64, 1);
    PalDib dib(4, 4);
    auto call = [&](const PalDib& d, UINT usage, DWORD rop, int w = 4, const void* b = nullptr) {
        return StretchDIBits(DC, 0, 0, w, 4, 0, 0, 4, 4, b ? b : bits.data(), d.Info(), usage, rop);
    };
    EXPECT_EQ(call(dib, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(call(dib, DIB_PAL_COLORS, 0x00660046 /* SRCINVERT */), 0);
    EXPECT_EQ(call(dib, DIB_PAL_COLORS, SRCCOPY, 0), 0);
    PalDib deep = dib;
    deep.Header.biBitCount = 24;
    EXPECT_EQ(call(deep, DIB_PAL_COLORS, SRCCOPY), 0);
    PalDib empty = dib;
    empty.Header.biHeight = 0;
    EXPECT_EQ(call(empty, DIB_PAL_COLORS, SRCCOPY), 0);
    EXPECT_EQ(
        StretchDIBits(DC, 0, 0, 4, 4, 0, 0, 4, 4, nullptr, dib.Info(), DIB_PAL_COLORS, SRCCOPY), 0);
    EXPECT_EQ(At(0, 0), 0u);
    EXPECT_TRUE(Fb.Changed.empty());
    // The screen's context has no pixels: the call succeeds and draws nothing.
    HDC screen = CreateFramebufferDC(nullptr, TPoint{}, TRect{}, 0);
    EXPECT_EQ(StretchDIBits(screen, 0, 0, 4, 4, 0, 0, 4, 4, bits.data(), dib.Info(), DIB_PAL_COLORS,
                            SRCCOPY),
              4);
    DeleteFramebufferDC(screen);
}

TEST_F(GdiTest, UnrealizedPaletteShowsTheNearestSystemColoursOnAPaletteDevice) {
    SetPaletteDevice(true);
    HPALETTE pal = LibraryStylePalette(DC, 7);
    HPALETTE old = SelectPalette(DC, pal, 0);
    const auto bits = Bits(2, 1, [](int x, int) { return x ? 240 : 3; });
    PalDib dib(2, 1);
    StretchDIBits(DC, 0, 0, 2, 1, 0, 0, 2, 1, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(At(0, 0), 0x808000u); // a reserved colour shows as itself
    EXPECT_EQ(At(1, 0), 0xFF0000u); // (240, 7, 15) is nearest to red of the reserved ones
    EXPECT_EQ(RealizePalette(DC), 236u);
    StretchDIBits(DC, 0, 0, 2, 1, 0, 0, 2, 1, bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(At(1, 0), 0xF0070Fu);

    // After another foreground palette took the entries, the colours drawn stay; UpdateColors
    // maps them to what the system palette now holds.
    HDC other = CreateFramebufferDC(nullptr, TPoint{}, TRect{}, 0);
    HPALETTE pal2 = LibraryStylePalette(other, 200);
    SelectPalette(other, pal2, 0);
    RealizePalette(other);
    EXPECT_EQ(At(1, 0), 0xF0070Fu);
    SelectPalette(DC, pal, 1);
    Fb.Changed.clear();
    EXPECT_EQ(UpdateColors(DC), 1);
    EXPECT_EQ(At(1, 0), 0xFF0000u); // (240, 200, 15) of the other palette is further off
    EXPECT_EQ(At(0, 0), 0x808000u);
    EXPECT_FALSE(Fb.Changed.empty());
    SelectPalette(DC, old, 0);
    DeleteFramebufferDC(other);
    DeleteObject(pal);
    DeleteObject(pal2);
}
