// The GDI's internal state shared by its parts: the live objects and contexts, the system
// palette of the palette-device model and the colour mapping helpers. Only the Gdi*.cpp files
// include it. Includes Gdi.h and the standard library.
#pragma once

#include <array>
#include <unordered_set>
#include <vector>

#include "platform/system/Gdi.h"

struct TDeviceContext {
    TFramebuffer* Target = nullptr;
    TPoint Origin;
    TRect Clip;
    HWND Owner = 0;
    TGdiPalette* Palette = nullptr;
    bool Background = false;
};

struct TGdiState {
    std::unordered_set<TGdiObject*> Objects;
    std::unordered_set<TDeviceContext*> Contexts;
    TGdiPalette DefaultPalette;
    bool PaletteDevice = false;
    std::array<PALETTEENTRY, 256> System{};
    std::array<bool, 256> Used{}; // free entries taken by a realization since the last reset
    // Moves on with every change that can alter a mapped colour: palettes made or freed,
    // realizations, the model switch.
    uint64_t Generation = 1;
    uint64_t ModelEpoch = 1; // moves on when the system palette is reset
    TPaletteChangedHook Hook;

    TGdiState();
};

TGdiState& Gdi();
// The object behind a handle when it is alive, else nil.
TGdiPalette* LivePalette(HGDIOBJ Object);
TDeviceContext* LiveDC(HDC DC);

constexpr uint32_t PixelOf(const PALETTEENTRY& E) {
    return (uint32_t(E.peRed) << 16) | (uint32_t(E.peGreen) << 8) | E.peBlue;
}
// The framebuffer pixel that logical entry Index of Palette shows (an index beyond the
// palette shows entry 0).
uint32_t LogicalPixel(TGdiPalette& Palette, uint32_t Index);
// The framebuffer pixel nearest to Pixel that the display can show.
uint32_t DisplayablePixel(uint32_t Pixel);
// The context's clip cut to its framebuffer; false when nothing is left or there is none.
bool EffectiveClip(const TDeviceContext& DC, TRect& Clip);
