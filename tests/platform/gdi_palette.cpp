// Palettes in both display models: capabilities, the system palette, realization with its
// change count and hook, selection, stale handles, and the solid-colour primitives.
#include "platform/gdi_fixture.h"

// The tests take one framebuffer context through palette selection, realization and deletion, and
// judge the outcome by return values, the system palette and pixels. A palette takes effect in two
// steps: SelectPalette attaches it and returns the one before, then RealizePalette puts its
// colours into the display's entries and returns how many changed. That count depends on what
// earlier realizations left behind, so the order of steps inside a test matters. The palette
// device switch and the changed hook belong to no context, which is why the fixture resets both
// after each test.
TEST_F(GdiTest, TrueColourDisplayHasNoPaletteToRealize) {
    EXPECT_EQ(GetDeviceCaps(DC, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(DC, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_NE(GetDeviceCaps(DC, RASTERCAPS) & RC_STRETCHDIB, 0);
    EXPECT_EQ(GetSystemPaletteUse(DC), SYSPAL_STATIC);
    int hooks = 0;
    SetPaletteChangedHook([&](HWND) { ++hooks; });
    HPALETTE pal = LibraryStylePalette(DC, 7);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(SelectPalette(DC, pal, 0), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(DC), 0u);
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(UpdateColors(DC), 1);
    // Puts the default palette back first, so that the deletion is checked on a palette no context
    // uses.
    SelectPalette(DC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0);
    EXPECT_EQ(DeleteObject(pal), 1);
}

TEST_F(GdiTest, PaletteDeviceStartsWithTheReservedColours) {
    SetPaletteDevice(true);
    // The colour count covers only the reserved entries, 0 to 9 and 246 to 255, while SIZEPALETTE
    // counts all 256.
    EXPECT_EQ(GetDeviceCaps(DC, NUMCOLORS), 20);
    EXPECT_NE(GetDeviceCaps(DC, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(DC, SIZEPALETTE), 256);
    EXPECT_EQ(GetSystemPaletteUse(DC), SYSPAL_STATIC);
    PALETTEENTRY sys[256];
    ASSERT_EQ(GetSystemPaletteEntries(DC, 0, 256, sys), 256u);
    struct Entry {
        int Index;
        BYTE R, G, B;
    } expected[] = {{0, 0, 0, 0},         {1, 128, 0, 0},       {7, 192, 192, 192},
                    {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240},
                    {247, 160, 160, 164}, {248, 128, 128, 128}, {252, 0, 0, 255},
                    {255, 255, 255, 255}};
    // Samples both reserved blocks; the index is streamed so that a failure names its entry.
    for (const Entry& e : expected) {
        EXPECT_EQ(sys[e.Index].peRed, e.R) << e.Index;
        EXPECT_EQ(sys[e.Index].peGreen, e.G) << e.Index;
        EXPECT_EQ(sys[e.Index].peBlue, e.B) << e.Index;
    }
    // The range is cut at entry 256: from 250 only 250 to 255 remain, so 6 of the 10 asked for are
    // copied, and a start at 256 yields none.
    EXPECT_EQ(GetSystemPaletteEntries(DC, 250, 10, sys), 6u);
    EXPECT_EQ(GetSystemPaletteEntries(DC, 256, 1, sys), 0u);
}

TEST_F(GdiTest, ForegroundRealizationFillsTheFreeEntriesAndCountsChanges) {
    SetPaletteDevice(true);
    std::vector<HWND> told;
    SetPaletteChangedHook([&](HWND Owner) { told.push_back(Owner); });
    HPALETTE pal = LibraryStylePalette(DC, 7);
    HPALETTE old = SelectPalette(DC, pal, 0);
    // 256 entries less 10 reserved at each end leave 236, and each of them gets a new colour.
    EXPECT_EQ(RealizePalette(DC), 236u);
    // The hook receives the window value the context was created with, here the fixture's 0x51.
    EXPECT_EQ(told, std::vector<HWND>{0x51});
    PALETTEENTRY sys[256];
    GetSystemPaletteEntries(DC, 0, 256, sys);
    // The library palette holds {i, seed, 255 - i} at index i, so entry 245 must show blue 10 and
    // green 7: the colours land at their own indices.
    EXPECT_EQ(sys[10].peRed, 10);
    EXPECT_EQ(sys[245].peBlue, 10);
    EXPECT_EQ(sys[245].peGreen, 7);
    // The system palette holds the colours already: nothing changes, nobody is told.
    EXPECT_EQ(RealizePalette(DC), 0u);
    EXPECT_EQ(told.size(), 1u);

    // Another palette in the foreground takes the entries over; ours, realized again in the
    // background, finds no free entry and changes nothing.
    HDC other = CreateFramebufferDC(nullptr, TPoint{}, TRect{}, 0x77);
    // Seed 99 gives every free entry a different green than seed 7, so all 236 count as changed.
    // Palette work needs no framebuffer behind the context.
    HPALETTE pal2 = LibraryStylePalette(other, 99);
    SelectPalette(other, pal2, 0);
    EXPECT_EQ(RealizePalette(other), 236u);
    EXPECT_EQ(told.back(), HWND(0x77));
    // The last argument 1 selects for the background, 0 for the foreground. Only the foreground
    // selection may take entries that are already in use, hence 0 and then 236.
    SelectPalette(DC, pal, 1);
    EXPECT_EQ(RealizePalette(DC), 0u);
    SelectPalette(DC, pal, 0);
    EXPECT_EQ(RealizePalette(DC), 236u);

    SelectPalette(DC, old, 0);
    DeleteFramebufferDC(other);
    DeleteObject(pal);
    DeleteObject(pal2);
}

TEST_F(GdiTest, BackgroundRealizationTakesOnlyUnusedEntries) {
    SetPaletteDevice(true);
    // LOGPALETTE already contains one entry, so 15 more make room for 16, and Count must not
    // exceed that. Green tells the palettes apart in the system palette.
    auto small = [](BYTE Green, int Count) {
        std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 15 * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = static_cast<WORD>(Count);
        for (int i = 0; i < Count; ++i)
            lp->palPalEntry[i] = PALETTEENTRY{BYTE(40 + i), Green, 3, 0};
        return CreatePalette(lp);
    };
    HPALETTE front = small(1, 5), back = small(2, 4);
    // The front palette fills entries 10 to 14 and the back one 15 to 18. The read below starts at
    // entry 10, so sys[4] is entry 14.
    SelectPalette(DC, front, 0);
    EXPECT_EQ(RealizePalette(DC), 5u);
    SelectPalette(DC, back, 1);
    EXPECT_EQ(RealizePalette(DC), 4u);
    PALETTEENTRY sys[20];
    GetSystemPaletteEntries(DC, 10, 10, sys);
    EXPECT_EQ(sys[4].peGreen, 1); // entry 14: the foreground palette's last
    EXPECT_EQ(sys[5].peGreen, 2); // entry 15: the background palette's first
    // A colour equal to a reserved one maps there and changes nothing.
    LOGPALETTE one{0x300, 1, {PALETTEENTRY{0, 0, 128, 0}}};
    HPALETTE navy = CreatePalette(&one);
    SelectPalette(DC, navy, 1);
    EXPECT_EQ(RealizePalette(DC), 0u);
    // The default palette consists of reserved colours, which are in place already, so realizing
    // it changes nothing.
    SelectPalette(DC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0);
    EXPECT_EQ(RealizePalette(DC), 0u);
    for (HPALETTE p : {front, back, navy})
        DeleteObject(p);
}

TEST_F(GdiTest, StaleHandlesFailWithoutHarm) {
    HPALETTE pal = LibraryStylePalette(DC, 1);
    SelectPalette(DC, pal, 0);
    // Freeing a selected palette leaves the context with the default palette.
    EXPECT_EQ(DeleteObject(pal), 1);
    EXPECT_EQ(DeleteObject(pal), 0);
    // A refused selection returns null instead of the previous palette, and the context keeps what
    // it had.
    EXPECT_EQ(SelectPalette(DC, pal, 0), nullptr);
    EXPECT_EQ(SelectPalette(DC, nullptr, 0), nullptr);
    EXPECT_EQ(GetPaletteEntries(pal, 0, 1, nullptr), 0u);
    EXPECT_EQ(SelectPalette(DC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0),
              GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(DeleteObject(GetStockObject(DEFAULT_PALETTE)), 1); // stock objects stay
    // A null buffer asks only for the number of entries. The answer 20 shows that the default
    // palette survived the deletion above.
    EXPECT_EQ(
        GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 256, nullptr),
        20u);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);

    // Each call on a deleted context answers with its own failure value, so callers cannot test
    // for one common code.
    HDC gone = CreateFramebufferDC(&Fb, TPoint{}, TRect{0, 0, 16, 8}, 0);
    EXPECT_TRUE(DeleteFramebufferDC(gone));
    EXPECT_FALSE(DeleteFramebufferDC(gone));
    EXPECT_EQ(RealizePalette(gone), GDI_ERROR);
    EXPECT_EQ(GetDeviceCaps(gone, NUMCOLORS), 0);
    EXPECT_EQ(GetSystemPaletteUse(gone), SYSPAL_ERROR);
    EXPECT_EQ(GetPixel(gone, 0, 0), CLR_INVALID);
    EXPECT_FALSE(FillSolidRect(gone, TRect{0, 0, 1, 1}, 0));
    EXPECT_EQ(UpdateColors(gone), 0);
}

TEST_F(GdiTest, SolidPrimitivesRespectOriginAndClip) {
    // The origin and the clip are in framebuffer coordinates, with right and bottom exclusive. The
    // oversized fill is therefore cut to x 4 to 11 and y 2 to 5.
    HDC child = CreateFramebufferDC(&Fb, TPoint{4, 2}, TRect{4, 2, 12, 6}, 0x51);
    EXPECT_TRUE(FillSolidRect(child, TRect{-10, -10, 100, 100}, RGB(1, 2, 3)));
    EXPECT_EQ(At(3, 2), 0u);
    // RGB keeps red in the low byte, while the framebuffer keeps it in the high byte, so RGB(1, 2,
    // 3) is stored as 0x010203.
    EXPECT_EQ(At(4, 2), 0x010203u);
    EXPECT_EQ(At(11, 5), 0x010203u);
    EXPECT_EQ(At(12, 5), 0u);
    EXPECT_EQ(At(4, 6), 0u);
    // The change is recorded once, already clipped and in framebuffer coordinates.
    EXPECT_EQ(Fb.Changed, (std::vector<TRect>{TRect{4, 2, 12, 6}}));
    EXPECT_EQ(GetPixel(child, 0, 0), RGB(1, 2, 3));
    // Context x 8 is framebuffer x 12, the first column outside the clip.
    EXPECT_EQ(GetPixel(child, 8, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(child, -1, 0), CLR_INVALID);

    // The new clip is given in context coordinates: (1,1,8,8) moves to (5,3,12,10) in the
    // framebuffer and meets the old clip in (5,3,12,6).
    ASSERT_TRUE(IntersectDCClip(child, TRect{1, 1, 8, 8}));
    EXPECT_TRUE(FrameSolidRect(child, TRect{1, 1, 5, 4}, RGB(255, 0, 0)));
    EXPECT_EQ(GetPixel(child, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(child, 4, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(child, 0, 0), CLR_INVALID); // cut off by the narrower clip
    DeleteFramebufferDC(child);
    // This context has origin 0,0, so (6,4) is the child's (2,2), inside the frame, and (5,3) is
    // the child's corner (1,1).
    EXPECT_EQ(GetPixel(DC, 6, 4), RGB(1, 2, 3)); // the frame's inside stays
    EXPECT_EQ(GetPixel(DC, 5, 3), RGB(255, 0, 0));

    // On a palette device a solid colour shows as the nearest system colour.
    SetPaletteDevice(true);
    FillSolidRect(DC, TRect{0, 0, 1, 1}, RGB(250, 10, 5));
    EXPECT_EQ(GetPixel(DC, 0, 0), RGB(255, 0, 0));
}
