// Logical palettes, the system palette of the palette-device model with its realization, the
// display's capabilities and the GDI's object table. Includes GdiState.h.
#include <algorithm>

#include "platform/system/GdiState.h"

namespace {

// The reserved colours and the system entries they hold.
struct Reserved {
    int Entry;
    BYTE R, G, B;
};
// Ten entries sit at each end of the system palette. The default palette is filled in this row
// order, so its logical entry 10 stands for system entry 246.
constexpr Reserved kReserved[20] = {
    {0, 0, 0, 0},         {1, 128, 0, 0},     {2, 0, 128, 0},       {3, 128, 128, 0},
    {4, 0, 0, 128},       {5, 128, 0, 128},   {6, 0, 128, 128},     {7, 192, 192, 192},
    {8, 192, 220, 192},   {9, 166, 202, 240}, {246, 255, 251, 240}, {247, 160, 160, 164},
    {248, 128, 128, 128}, {249, 255, 0, 0},   {250, 0, 255, 0},     {251, 255, 255, 0},
    {252, 0, 0, 255},     {253, 255, 0, 255}, {254, 0, 255, 255},   {255, 255, 255, 255}};
constexpr int kFirstFree = 10, kEndFree = 246;

// Used is never set for reserved entries, so callers test this beside Used to learn whether an
// entry holds a colour to match.
bool IsReservedEntry(int e) {
    return e < kFirstFree || e >= kEndFree;
}

// Squared RGB distance without the flags; at most 3 * 255 * 255 = 195075, so a starting best of 1
// << 30 loses to the first candidate.
int Distance(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    const int dr = a.peRed - b.peRed, dg = a.peGreen - b.peGreen, db = a.peBlue - b.peBlue;
    return dr * dr + dg * dg + db * db;
}

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return Distance(a, b) == 0;
}

// The nearest system entry to C among the reserved ones or, with Taken, among the entries in
// use; the lowest entry wins a tie.
uint8_t Nearest(const TGdiState& s, const PALETTEENTRY& c, bool taken) {
    int best = 0, bestDist = 1 << 30;
    for (int e = 0; e < 256; ++e) {
        if (!IsReservedEntry(e) && !(taken && s.Used[e]))
            continue;
        const int d = Distance(s.System[e], c);
        if (d < bestDist) {
            best = e;
            bestDist = d;
        }
    }
    return static_cast<uint8_t>(best);
}

void ResetSystemPalette(TGdiState& s) {
    s.System.fill(PALETTEENTRY{0, 0, 0, 0});
    for (const Reserved& r : kReserved)
        s.System[r.Entry] = PALETTEENTRY{r.R, r.G, r.B, 0};
    s.Used.fill(false);
    // A new epoch makes EnsureTranslation rebuild each palette's table on next use, dropping what
    // earlier realizations assigned; the new Generation does the same for the contexts' pixel
    // maps.
    ++s.ModelEpoch;
    ++s.Generation;
}

// Until it is realized, a palette maps to reserved colours only: (200, 0, 0) goes to entry 249 at
// distance 55 * 55 = 3025, not to entry 1 at 72 * 72 = 5184.
void EnsureTranslation(TGdiState& s, TGdiPalette& p) {
    if (p.TranslateEpoch == s.ModelEpoch)
        return;
    p.Translate.resize(p.Entries.size());
    for (size_t i = 0; i < p.Entries.size(); ++i)
        p.Translate[i] = Nearest(s, p.Entries[i], false);
    p.TranslateEpoch = s.ModelEpoch;
}

// Maps the palette into the system palette: a foreground realization first frees every entry
// that is not reserved. Entries without PC_NOCOLLAPSE take an equal colour already there;
// the others, and those that find none, take the next free entry; when none is left, the
// nearest entry in use. Answers how many system entries changed colour.
UINT Realize(TGdiState& s, TGdiPalette& p, bool background) {
    // Must come first: it sizes Translate for the writes below and stamps the epoch, so that a
    // later LogicalPixel does not overwrite the realized mapping.
    EnsureTranslation(s, p);
    if (!background)
        s.Used.fill(false);
    UINT changed = 0;
    int nextFree = kFirstFree;
    for (size_t i = 0; i < p.Entries.size(); ++i) {
        const PALETTEENTRY& c = p.Entries[i];
        int entry = -1;
        if ((c.peFlags & PC_NOCOLLAPSE) == 0)
            for (int e = 0; e < 256 && entry < 0; ++e)
                if ((IsReservedEntry(e) || s.Used[e]) && SameColour(s.System[e], c))
                    entry = e;
        // nextFree only moves forward, past entries that a background realization must leave
        // alone; at kEndFree the 236 free entries are exhausted.
        while (entry < 0 && nextFree < kEndFree && s.Used[nextFree])
            ++nextFree;
        if (entry < 0 && nextFree < kEndFree) {
            entry = nextFree;
            s.Used[entry] = true;
            if (!SameColour(s.System[entry], c)) {
                s.System[entry] = PALETTEENTRY{c.peRed, c.peGreen, c.peBlue, 0};
                ++changed;
            }
        }
        if (entry < 0)
            entry = Nearest(s, c, true);
        p.Translate[i] = static_cast<uint8_t>(entry);
    }
    // Moves on even when no system colour changed, because Translate may have, and pixel maps are
    // built through it.
    ++s.Generation;
    return changed;
}

} // namespace

TGdiState::TGdiState() {
    DefaultPalette.Stock = true;
    for (const Reserved& r : kReserved)
        DefaultPalette.Entries.push_back(PALETTEENTRY{r.R, r.G, r.B, 0});
    Objects.insert(&DefaultPalette);
    // Passes *this because the constructor runs inside the initialization of Gdi()'s static, where
    // calling Gdi() again would re-enter it.
    ResetSystemPalette(*this);
}

TGdiState& Gdi() {
    static TGdiState state;
    return state;
}

TGdiPalette* LivePalette(HGDIOBJ Object) {
    TGdiState& s = Gdi();
    // The handle is looked up by address before anything dereferences it, so a deleted one gives
    // null; the cast then turns away live objects of another kind.
    if (Object == nullptr || s.Objects.count(Object) == 0)
        return nullptr;
    return dynamic_cast<TGdiPalette*>(Object);
}

uint32_t LogicalPixel(TGdiPalette& Palette, uint32_t Index) {
    TGdiState& s = Gdi();
    if (Palette.Entries.empty())
        return 0;
    if (Index >= Palette.Entries.size())
        Index = 0;
    if (!s.PaletteDevice)
        return PixelOf(Palette.Entries[Index]);
    EnsureTranslation(s, Palette);
    // Two steps, logical entry to system entry to colour, so a pixel follows whatever colour the
    // system entry holds now.
    return PixelOf(s.System[Palette.Translate[Index]]);
}

uint32_t DisplayablePixel(uint32_t Pixel) {
    TGdiState& s = Gdi();
    if (!s.PaletteDevice)
        return Pixel & 0xFFFFFF;
    const PALETTEENTRY c{BYTE(Pixel >> 16), BYTE(Pixel >> 8), BYTE(Pixel), 0};
    int best = 0, bestDist = 1 << 30;
    // Searches all 256 entries, including free ones with leftover colours, and stops early on an
    // exact match.
    for (int e = 0; e < 256 && bestDist > 0; ++e) {
        const int d = Distance(s.System[e], c);
        if (d < bestDist) {
            best = e;
            bestDist = d;
        }
    }
    return PixelOf(s.System[best]);
}

void SetPaletteDevice(bool On) {
    TGdiState& s = Gdi();
    s.PaletteDevice = On;
    // Resets even when the model stays the same, so every call discards earlier realizations.
    ResetSystemPalette(s);
}

bool IsPaletteDevice() {
    return Gdi().PaletteDevice;
}

int GetDeviceCaps(HDC DC, int Index) {
    if (LiveDC(DC) == nullptr)
        return 0;
    const bool pal = Gdi().PaletteDevice;
    switch (Index) {
    case BITSPIXEL:
        return pal ? 8 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return pal ? 20 : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_DIBTODEV | RC_STRETCHDIB | (pal ? RC_PALETTE : 0);
    case SIZEPALETTE:
        return pal ? 256 : 0;
    case NUMRESERVED:
        return pal ? 20 : 0;
    default:
        return 0;
    }
}

UINT GetSystemPaletteUse(HDC DC) {
    return LiveDC(DC) != nullptr ? SYSPAL_STATIC : SYSPAL_ERROR;
}

UINT GetSystemPaletteEntries(HDC DC, UINT Start, UINT Entries, PALETTEENTRY* Dest) {
    const TGdiState& s = Gdi();
    if (LiveDC(DC) == nullptr || Start >= 256)
        return 0;
    // Start is below 256 here, so the subtraction cannot wrap: Start 250 with 20 entries asked
    // gives 6. A null Dest still gets the count.
    const UINT n = std::min<UINT>(Entries, 256 - Start);
    if (Dest != nullptr)
        std::copy_n(s.System.begin() + Start, n, Dest);
    return n;
}

HPALETTE CreatePalette(const LOGPALETTE* Palette) {
    if (Palette == nullptr || Palette->palNumEntries == 0 || Palette->palNumEntries > 1024)
        return nullptr;
    auto* p = new TGdiPalette;
    p->Entries.assign(Palette->palPalEntry, Palette->palPalEntry + Palette->palNumEntries);
    TGdiState& s = Gdi();
    // The object table keeps the palette alive until DeleteObject frees it.
    s.Objects.insert(p);
    // A new palette can get the address of a freed one, and pixel maps compare palettes by
    // address; the new Generation keeps them from matching by accident.
    ++s.Generation;
    return p;
}

UINT GetPaletteEntries(HPALETTE Palette, UINT Start, UINT Entries, PALETTEENTRY* Dest) {
    TGdiPalette* p = LivePalette(Palette);
    if (p == nullptr || Start >= p->Entries.size())
        return 0;
    const UINT n = std::min<UINT>(Entries, static_cast<UINT>(p->Entries.size()) - Start);
    if (Dest != nullptr)
        std::copy_n(p->Entries.begin() + Start, n, Dest);
    return n;
}

HGDIOBJ GetStockObject(int Object) {
    return Object == DEFAULT_PALETTE ? &Gdi().DefaultPalette : nullptr;
}

BOOL DeleteObject(HGDIOBJ Object) {
    TGdiState& s = Gdi();
    if (Object == nullptr || s.Objects.count(Object) == 0)
        return 0;
    // Stock objects live inside the state, not on the heap, so deleting one succeeds without doing
    // anything.
    if (Object->Stock)
        return 1;
    // Contexts still using the palette fall back to the default one before the memory goes, so
    // dc->Palette never dangles.
    for (TDeviceContext* dc : s.Contexts)
        if (dc->Palette == Object)
            dc->Palette = &s.DefaultPalette;
    s.Objects.erase(Object);
    delete Object;
    ++s.Generation;
    return 1;
}

HPALETTE SelectPalette(HDC DC, HPALETTE Palette, BOOL ForceBackground) {
    TDeviceContext* dc = LiveDC(DC);
    TGdiPalette* p = LivePalette(Palette);
    if (dc == nullptr || p == nullptr)
        return nullptr;
    TGdiPalette* old = dc->Palette;
    // Selecting leaves the system palette alone until RealizePalette. Generation need not move,
    // since the pixel map also checks which palette it was built from.
    dc->Palette = p;
    dc->Background = ForceBackground != 0;
    return old;
}

UINT RealizePalette(HDC DC) {
    TDeviceContext* dc = LiveDC(DC);
    if (dc == nullptr)
        return GDI_ERROR;
    TGdiState& s = Gdi();
    if (!s.PaletteDevice)
        return 0;
    const UINT changed = Realize(s, *dc->Palette, dc->Background);
    // The hook runs after the system palette is complete, and only when some entry changed colour;
    // it receives the window whose context caused the change.
    if (changed != 0 && s.Hook)
        s.Hook(dc->Owner);
    return changed;
}
