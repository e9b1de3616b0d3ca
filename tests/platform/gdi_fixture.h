// Shared pieces of the device context tests: a window-sized framebuffer with a context over
// it, a palette-index DIB header, and a library-style palette.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Gdi.h"

// BITMAPINFOHEADER followed by 256 WORD palette indices, as the image library builds it.
struct PalDib {
    BITMAPINFOHEADER Header{};
    uint16_t Table[256];
    PalDib(int32_t Width, int32_t Height) {
        Header.biSize = sizeof(BITMAPINFOHEADER);
        Header.biWidth = Width;
        Header.biHeight = Height;
        Header.biPlanes = 1;
        Header.biBitCount = 8;
        for (int i = 0; i < 256; ++i)
            Table[i] = static_cast<uint16_t>(i);
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// A palette like the image library's: the reserved colours at the ends (flags 0), distinct
// colours of its own in between (PC_NOCOLLAPSE).
inline HPALETTE LibraryStylePalette(HDC DC, int Seed) {
    PALETTEENTRY sys[256];
    GetSystemPaletteEntries(DC, 0, 256, sys);
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        const bool reserved = i < 10 || i > 245;
        lp->palPalEntry[i] =
            reserved ? sys[i] : PALETTEENTRY{BYTE(i), BYTE(Seed), BYTE(255 - i), PC_NOCOLLAPSE};
        if (reserved)
            lp->palPalEntry[i].peFlags = 0;
    }
    return CreatePalette(lp);
}

class GdiTest : public testing::Test {
protected:
    void SetUp() override {
        Fb.Resize(16, 8);
        Fb.Changed.clear();
        DC = CreateFramebufferDC(&Fb, TPoint{0, 0}, TRect{0, 0, 16, 8}, 0x51);
    }
    void TearDown() override {
        DeleteFramebufferDC(DC);
        SetPaletteChangedHook(nullptr);
        SetPaletteDevice(false);
    }
    uint32_t At(int X, int Y) { return Fb.Row(Y)[X]; }

    TFramebuffer Fb;
    HDC DC = nullptr;
};
