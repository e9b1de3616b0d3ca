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

// A logical palette of 256 entries made from Colour(i) with the given flags.
template <typename F> HPALETTE MakePalette(F Colour, BYTE Flags) {
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        lp->palPalEntry[i] = Colour(i);
        lp->palPalEntry[i].peFlags = Flags;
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
