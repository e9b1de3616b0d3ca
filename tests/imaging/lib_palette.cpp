// The library's display palette: static and non-static screens, a true-colour screen that
// reports -1 reserved colours, and GetHPal over both display models of the platform.
#include <gtest/gtest.h>

#include "lib_fixtures.h"

namespace kx7test {
namespace {

// A library palette with entry i = (red i, green 255 - i, blue 7) and system entries that
// are told apart from it.
struct PaletteCase : testing::Test {
    uint8_t Palette[1024];
    TSystemPaletteInfo System;
    PALETTEENTRY Logical[256];

    void SetUp() override {
        for (int i = 0; i < 256; ++i) {
            Palette[4 * i] = 7;
            Palette[4 * i + 1] = static_cast<uint8_t>(255 - i);
            Palette[4 * i + 2] = static_cast<uint8_t>(i);
            Palette[4 * i + 3] = 0;
            System.Entries[i] = PALETTEENTRY{1, 2, static_cast<uint8_t>(i), 0x55};
        }
        std::fill(std::begin(Logical), std::end(Logical), PALETTEENTRY{9, 9, 9, 9});
    }
    bool LibraryColour(int I) const {
        return Logical[I].peRed == I && Logical[I].peGreen == 255 - I && Logical[I].peBlue == 7 &&
               Logical[I].peFlags == PC_NOCOLLAPSE;
    }
    bool PaletteIsSystems(int I) const {
        return Palette[4 * I] == I && Palette[4 * I + 1] == 2 && Palette[4 * I + 2] == 1;
    }
};

TEST_F(PaletteCase, StaticWithTwentyReserved) {
    System.Static = true;
    System.ReservedColors = 20;
    TKX7Library::BuildDisplayPalette(Palette, System, Logical);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        bool reserved = i < 10 || i > 245;
        EXPECT_EQ(PaletteIsSystems(i), reserved);
        if (reserved) {
            EXPECT_EQ(Logical[i].peRed, 1);
            EXPECT_EQ(Logical[i].peBlue, i);
            EXPECT_EQ(Logical[i].peFlags, 0);
        } else {
            EXPECT_TRUE(LibraryColour(i));
        }
    }
}

TEST_F(PaletteCase, NonStatic) {
    System.Static = false;
    System.ReservedColors = 20; // not asked for: a non-static screen reserves black and white
    TKX7Library::BuildDisplayPalette(Palette, System, Logical);
    EXPECT_TRUE(PaletteIsSystems(0));
    EXPECT_TRUE(PaletteIsSystems(255));
    EXPECT_FALSE(PaletteIsSystems(1));
    EXPECT_EQ((Logical[0].peRed | Logical[0].peGreen | Logical[0].peBlue | Logical[0].peFlags), 0);
    EXPECT_EQ(Logical[255].peRed & Logical[255].peGreen & Logical[255].peBlue, 255);
    EXPECT_EQ(Logical[255].peFlags, 0);
    for (int i = 1; i < 255; ++i)
        EXPECT_TRUE(LibraryColour(i)) << i;
}

TEST_F(PaletteCase, ReservedCountsOutOfRange) {
    // -1 (true colour) reserves nothing; a count above 256 cannot reach past the table.
    for (int32_t reserved : {-1, 0, 1, 300, INT32_MAX, INT32_MIN}) {
        SetUp();
        System.Static = true;
        System.ReservedColors = reserved;
        TKX7Library::BuildDisplayPalette(Palette, System, Logical);
        int half = reserved <= 1 ? 0 : 128;
        for (int i = 0; i < 256; ++i) {
            bool systems = i < half || i > 255 - half;
            ASSERT_EQ(LibraryColour(i), !systems) << reserved << " " << i;
            ASSERT_EQ(PaletteIsSystems(i), systems) << reserved << " " << i;
        }
    }
}

TEST_F(LibraryTest, GetHPalOnBothDisplayModels) {
    TempFile file(FileOf({}));
    for (bool paletteDevice : {false, true}) {
        SCOPED_TRACE(paletteDevice);
        SetPaletteDevice(paletteDevice);
        Library.Open(file.Name(), true);
        HPALETTE made = Library.GetHPal();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Library.GetHPal(), made); // made once per open
        PALETTEENTRY entries[256];
        ASSERT_EQ(GetPaletteEntries(made, 0, 256, entries), 256u);
        // FileOf's palette: entry i is (i, 0, 255 - i).
        int half = paletteDevice ? 10 : 0;
        for (int i = 0; i < 256; ++i) {
            bool reserved = i < half || i > 255 - half;
            EXPECT_EQ(entries[i].peFlags, reserved ? 0 : PC_NOCOLLAPSE) << i;
            if (!reserved) {
                EXPECT_EQ(entries[i].peRed, i);
                EXPECT_EQ(entries[i].peBlue, 255 - i);
            }
        }
        if (paletteDevice) {
            // The reserved colours of the system: 1 is dark red, 249 red.
            EXPECT_EQ(entries[1].peRed, 128);
            EXPECT_EQ(entries[249].peRed, 255);
            EXPECT_EQ(entries[249].peGreen, 0);
            EXPECT_EQ(Library.Palette[4 * 1 + 2], 128);
        }
        Library.Close();
        EXPECT_EQ(Library.HPal, nullptr);
    }
    SetPaletteDevice(false);
}

} // namespace
} // namespace kx7test
