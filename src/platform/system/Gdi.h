// Device contexts, logical palettes and the system palette, and the DIB transfer, over the
// RGB framebuffers of the layer's windows. The display is a true-colour display unless the
// palette-device model is switched on (tests), which models a 256-entry system palette with
// the 20 reserved colours. Main thread only. Includes Framebuffer.h, WinTypes.h and the standard
// library.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/system/Framebuffer.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

using BYTE = uint8_t;

// 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF RGB(BYTE R, BYTE G, BYTE B) {
    return COLORREF(R) | (COLORREF(G) << 8) | (COLORREF(B) << 16);
}
constexpr BYTE GetRValue(COLORREF C) {
    return BYTE(C);
}
constexpr BYTE GetGValue(COLORREF C) {
    return BYTE(C >> 8);
}
constexpr BYTE GetBValue(COLORREF C) {
    return BYTE(C >> 16);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};
constexpr BYTE PC_NOCOLLAPSE = 0x04; // realize into a free system entry of its own

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1]; // palNumEntries entries
};

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The header, then the colour table: with DIB_PAL_COLORS, biClrUsed (0: 256) WORD indices
// into the palette selected in the device context.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// Raster operations of StretchDIBits.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCPAINT = 0x00EE0086;

// Device capabilities.
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHDIB = 0x2000;

constexpr UINT SYSPAL_ERROR = 0;
constexpr UINT SYSPAL_STATIC = 1;
constexpr UINT SYSPAL_NOSTATIC = 2;

constexpr int DEFAULT_PALETTE = 15;

// Handles. Objects are checked on every call: a stale or foreign handle fails like a bad
// handle of the system (0, nil or GDI_ERROR), it is never followed.
// The objects are the GDI's own; callers hold them only as handles.
struct TGdiObject {
    virtual ~TGdiObject() = default;
    bool Stock = false;
};

struct TGdiPalette : TGdiObject {
    std::vector<PALETTEENTRY> Entries;
    // Palette device: the system entry of each logical entry, from the last realization or,
    // before one, the nearest reserved colour. Valid while TranslateEpoch is the model's.
    std::vector<uint8_t> Translate;
    uint64_t TranslateEpoch = 0;
};

struct TDeviceContext;
using HGDIOBJ = TGdiObject*;
using HPALETTE = TGdiPalette*;
using HDC = TDeviceContext*;

// ---- The seam with the window level ----

// A device context draws into Target (nil: the screen's context, which reads the display's
// properties and draws nothing) through Origin, the place of its (0, 0) in the framebuffer,
// limited to Clip (framebuffer coordinates; it is cut to the framebuffer on every call).
// Owner is the window it was made for; the palette-changed hook reports it.
HDC CreateFramebufferDC(TFramebuffer* Target, TPoint Origin, const TRect& Clip, HWND Owner);
// Frees the context; its selected palette stays alive. False for an unknown handle.
bool DeleteFramebufferDC(HDC DC);
// The context's properties; false for an unknown handle.
bool GetDCPlacement(HDC DC, TFramebuffer*& Target, TPoint& Origin, TRect& Clip, HWND& Owner);
// Limits the context's clip further (Rect in the context's coordinates); false when unknown.
bool IntersectDCClip(HDC DC, const TRect& Rect);

// Called after a realization changed system palette entries (palette-device model only),
// with the owner of the context that realized; the window level broadcasts
// WM_PALETTECHANGED from it. Empty: nobody is told.
using TPaletteChangedHook = std::function<void(HWND Owner)>;
void SetPaletteChangedHook(TPaletteChangedHook Hook);

// The display model: false (the default) a true-colour display, true a palette device.
// Switching resets the system palette to its start: the 20 reserved colours, black elsewhere.
void SetPaletteDevice(bool On);
bool IsPaletteDevice();

// ---- The system's calls ----

int GetDeviceCaps(HDC DC, int Index);
UINT GetSystemPaletteUse(HDC DC);
UINT GetSystemPaletteEntries(HDC DC, UINT Start, UINT Entries, PALETTEENTRY* Dest);

// nil for a missing table or an entry count of 0 or above 1024.
HPALETTE CreatePalette(const LOGPALETTE* Palette);
UINT GetPaletteEntries(HPALETTE Palette, UINT Start, UINT Entries, PALETTEENTRY* Dest);
HGDIOBJ GetStockObject(int Object);
// Stock objects are not deleted (true all the same). A palette still selected somewhere
// leaves those contexts with the default palette.
BOOL DeleteObject(HGDIOBJ Object);

// Answers the palette selected before, nil on failure.
HPALETTE SelectPalette(HDC DC, HPALETTE Palette, BOOL ForceBackground);
// The number of system palette entries that changed; 0 on a true-colour display.
UINT RealizePalette(HDC DC);
// Maps the colours of the context's area to the current system palette.
BOOL UpdateColors(HDC DC);

// Copies a DIB of 8 bits per pixel (BI_RGB) into the context, DIB_PAL_COLORS only; the
// source is taken from the DIB's bottom row up when biHeight is positive. Stretches by
// nearest pixel when the sizes differ. Answers the source rows, 0 on failure.
int StretchDIBits(HDC DC, int XDest, int YDest, int DestWidth, int DestHeight, int XSrc, int YSrc,
                  int SrcWidth, int SrcHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage,
                  DWORD Rop);

// The canvas's primitives: solid colours (on a palette device, the nearest system colour).
bool FillSolidRect(HDC DC, const TRect& Rect, COLORREF Colour);
bool FrameSolidRect(HDC DC, const TRect& Rect, COLORREF Colour);
// CLR_INVALID outside the context's clip.
COLORREF GetPixel(HDC DC, int X, int Y);
