// StretchDIBits: 8-bit DIBs with palette-index colour tables into a context's framebuffer,
// through a 256-entry pixel map kept from one call to the next. Includes GdiState.h.
#include <algorithm>
#include <cstring>

#include "platform/system/GdiState.h"

namespace {

// The pixel map of a colour table in the context's palette, rebuilt only when the table, the
// palette or a mapped colour changed since it was last built, by whichever context: a context
// lives for one message, so the scene control takes a new one for every frame it shows, with
// the palette and the colour table of the frame before. A palette freed and another made at
// its address move the generation on, so the address names one palette while it matches.
const uint32_t* PixelMap(const TDeviceContext& dc, const std::array<uint16_t, 256>& table) {
    struct TLastMap {
        bool Valid = false;
        TGdiPalette* Palette = nullptr;
        uint64_t Generation = 0;
        std::array<uint16_t, 256> Table{};
        std::array<uint32_t, 256> Map{};
    };
    static TLastMap last;
    const uint64_t generation = Gdi().Generation;
    if (!last.Valid || last.Palette != dc.Palette || last.Generation != generation ||
        last.Table != table) {
        for (int v = 0; v < 256; ++v)
            last.Map[v] = LogicalPixel(*dc.Palette, table[v]);
        last.Table = table;
        last.Palette = dc.Palette;
        last.Generation = generation;
        last.Valid = true;
    }
    return last.Map.data();
}

struct OpCopy {
    static void Apply(uint32_t& d, uint32_t s) { d = s; }
};
struct OpAnd {
    static void Apply(uint32_t& d, uint32_t s) { d &= s; }
};
struct OpPaint {
    static void Apply(uint32_t& d, uint32_t s) { d |= s; }
};

// One destination row from a source row, one to one.
template <typename Op>
void RowOneToOne(uint32_t* __restrict dst, const uint8_t* __restrict src, int32_t n,
                 const uint32_t* __restrict map) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t a = map[src[i]], b = map[src[i + 1]], c = map[src[i + 2]],
                       d = map[src[i + 3]];
        Op::Apply(dst[i], a);
        Op::Apply(dst[i + 1], b);
        Op::Apply(dst[i + 2], c);
        Op::Apply(dst[i + 3], d);
    }
    for (; i < n; ++i)
        Op::Apply(dst[i], map[src[i]]);
}

// Destination column X of the area takes source column SrcX0 + (X - Left) * SrcW / DestW.
struct Span {
    int64_t DestLeft, DestW, SrcX0, SrcW;
};

template <typename Op>
void RowScaled(uint32_t* dst, const uint8_t* src, int32_t x0, int32_t x1, const Span& sp,
               int32_t dibWidth, const uint32_t* map) {
    for (int32_t x = x0; x < x1; ++x) {
        const int64_t sx = sp.SrcX0 + (x - sp.DestLeft) * sp.SrcW / sp.DestW;
        if (sx >= 0 && sx < dibWidth)
            Op::Apply(dst[x], map[src[sx]]);
    }
}

struct Transfer {
    TFramebuffer* Fb;
    TRect Area; // framebuffer pixels to write
    int64_t DestLeft, DestTop, DestW, DestH;
    int64_t SrcX, SrcY, SrcW, SrcH;
    const uint8_t* Bits;
    int32_t DibWidth, DibHeight, Stride;
    bool BottomUp;
    const uint32_t* Map;
};

template <typename Op> void Run(const Transfer& t) {
    const bool oneToOneX = t.SrcW == t.DestW;
    // Columns whose source lies inside the DIB, for the one-to-one case.
    const int64_t shift = t.SrcX - t.DestLeft; // source column = destination column + shift
    const int32_t cx0 = static_cast<int32_t>(std::max<int64_t>(t.Area.Left, -shift));
    const int32_t cx1 = static_cast<int32_t>(std::min<int64_t>(t.Area.Right, t.DibWidth - shift));
    const Span span{t.DestLeft, t.DestW, t.SrcX, t.SrcW};
    for (int32_t y = t.Area.Top; y < t.Area.Bottom; ++y) {
        // Row k of the source rectangle, counted from its top.
        const int64_t k = (y - t.DestTop) * t.SrcH / t.DestH;
        // Bottom-up DIBs count source rows from the bottom, so the rows are walked backwards.
        const int64_t stored = t.BottomUp ? t.SrcY + t.SrcH - 1 - k : t.SrcY + k;
        if (stored < 0 || stored >= t.DibHeight)
            continue;
        const uint8_t* src = t.Bits + stored * t.Stride;
        uint32_t* dst = t.Fb->Row(y);
        if (oneToOneX) {
            if (cx0 < cx1)
                RowOneToOne<Op>(dst + cx0, src + (cx0 + shift), cx1 - cx0, t.Map);
        } else {
            RowScaled<Op>(dst, src, t.Area.Left, t.Area.Right, span, t.DibWidth, t.Map);
        }
    }
}

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

int StretchDIBits(HDC DC, int XDest, int YDest, int DestWidth, int DestHeight, int XSrc, int YSrc,
                  int SrcWidth, int SrcHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage,
                  DWORD Rop) {
    TDeviceContext* dc = LiveDC(DC);
    if (dc == nullptr || Bits == nullptr || Info == nullptr || Usage != DIB_PAL_COLORS)
        return 0;
    if (Rop != SRCCOPY && Rop != SRCAND && Rop != SRCPAINT)
        return 0;
    const BITMAPINFOHEADER& h = Info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 8 || h.biCompression != BI_RGB ||
        h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return 0;
    if (DestWidth <= 0 || DestHeight <= 0 || SrcWidth <= 0 || SrcHeight <= 0)
        return 0;

    // The colour table follows the header; entries past biClrUsed are index 0.
    std::array<uint16_t, 256> table{};
    const uint32_t used = h.biClrUsed == 0 ? 256 : std::min<uint32_t>(h.biClrUsed, 256);
    std::memcpy(table.data(), reinterpret_cast<const uint8_t*>(Info) + h.biSize,
                used * sizeof(uint16_t));

    TRect clip, area;
    if (!EffectiveClip(*dc, clip))
        return SrcHeight;
    Transfer t;
    t.Fb = dc->Target;
    t.DestLeft = int64_t(XDest) + dc->Origin.X;
    t.DestTop = int64_t(YDest) + dc->Origin.Y;
    t.DestW = DestWidth;
    t.DestH = DestHeight;
    const TRect dest{Clamp32(t.DestLeft), Clamp32(t.DestTop), Clamp32(t.DestLeft + DestWidth),
                     Clamp32(t.DestTop + DestHeight)};
    if (!IntersectRect(area, dest, clip))
        return SrcHeight;
    t.Area = area;
    t.SrcX = XSrc;
    t.SrcY = YSrc;
    t.SrcW = SrcWidth;
    t.SrcH = SrcHeight;
    t.Bits = static_cast<const uint8_t*>(Bits);
    t.DibWidth = h.biWidth;
    t.DibHeight = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    t.Stride = static_cast<int32_t>((static_cast<uint32_t>(h.biWidth) + 3) & ~3u);
    t.BottomUp = h.biHeight > 0;
    t.Map = PixelMap(*dc, table);
    if (Rop == SRCCOPY)
        Run<OpCopy>(t);
    else if (Rop == SRCAND)
        Run<OpAnd>(t);
    else
        Run<OpPaint>(t);
    dc->Target->MarkChanged(area);
    return SrcHeight;
}
