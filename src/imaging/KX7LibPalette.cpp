// The library's display palette: the library's colours between the screen's reserved
// colours, made once per open. Includes KX7Lib.h, the platform's GDI and the screen's context.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "imaging/KX7Lib.h"
#include "platform/system/WinUser.h"

void TKX7Library::BuildDisplayPalette(uint8_t* LibraryPalette, const TSystemPaletteInfo& System,
                                      PALETTEENTRY* Logical) {
    const int32_t reserved = System.Static ? System.ReservedColors : 2;
    // A count of -1 (a true-colour screen) reserves nothing; no count reserves more than all.
    const int32_t half = std::clamp(reserved / 2, 0, 128);
    auto take = [&](int i) {
        uint8_t* entry = LibraryPalette + 4 * i;
        entry[0] = System.Entries[i].peBlue;
        entry[1] = System.Entries[i].peGreen;
        entry[2] = System.Entries[i].peRed;
    };
    for (int i = 0; i < half; ++i) {
        take(i);
        take(255 - i);
    }
    for (int i = half; i <= 255 - half; ++i) {
        const uint8_t* entry = LibraryPalette + 4 * i;
        Logical[i] = PALETTEENTRY{entry[2], entry[1], entry[0], PC_NOCOLLAPSE};
    }
    if (System.Static) {
        for (int i = 0; i < half; ++i) {
            Logical[i] = System.Entries[i];
            Logical[i].peFlags = 0;
            Logical[255 - i] = System.Entries[255 - i];
            Logical[255 - i].peFlags = 0;
        }
    } else {
        Logical[0] = PALETTEENTRY{0, 0, 0, 0};
        Logical[255] = PALETTEENTRY{255, 255, 255, 0};
    }
}

HPALETTE TKX7Library::GetHPal() {
    if (HPal)
        return HPal;
    if (!Palette)
        throw KX7Exception("GetHPal: global palette unavailable");
    HDC dc = GetDC(0);
    // LOGPALETTE with 256 entries: the header and 255 entries more than the struct holds.
    std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY), 0);
    auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
    std::array<PALETTEENTRY, 256> entries{};
    try {
        TSystemPaletteInfo system;
        system.Static = GetSystemPaletteUse(dc) == SYSPAL_STATIC;
        logical->palVersion = 0x300;
        logical->palNumEntries = 256;
        UINT got = GetSystemPaletteEntries(dc, 0, 256, system.Entries.data());
        // Only what the system answered counts; the rest stays black.
        std::fill(system.Entries.begin() + std::min<UINT>(got, 256), system.Entries.end(),
                  PALETTEENTRY{0, 0, 0, 0});
        system.ReservedColors = system.Static ? GetDeviceCaps(dc, NUMCOLORS) : 2;
        BuildDisplayPalette(Palette.get(), system, entries.data());
        std::memcpy(buffer.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(),
                    sizeof entries);
        HPal = CreatePalette(logical);
        if (!HPal)
            throw KX7Exception("GetHPal: CreatePalette failed");
    } catch (...) {
        ReleaseDC(0, dc);
        throw;
    }
    ReleaseDC(0, dc);
    return HPal;
}
