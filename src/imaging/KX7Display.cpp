// Showing a surface in a device context: each segment's rows go to the platform as a
// bottom-up palette-index DIB, opaque in one transfer, transparent as a mask-and-paint pair.
// Includes the surface, the image's segments and the library's display header.
#include <algorithm>
#include <cstring>

#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "imaging/KX7Types.h"

namespace {

const BITMAPINFO* AsInfo(const TKX7BMInfo& H) {
    return reinterpret_cast<const BITMAPINFO*>(&H);
}

void SetRows(TKX7BMInfo& H, int32_t Rows, uint16_t Stride) {
    H.bmiHeader.biHeight = Rows;
    H.bmiHeader.biSizeImage = static_cast<DWORD>(Stride) * static_cast<DWORD>(Rows);
}

// Unlocks the segment on every way out of one transfer.
class TSegmentLock {
public:
    explicit TSegmentLock(TKX7ImageSegment* S) : segment_(S), bits_(S->Lock()) {}
    ~TSegmentLock() { segment_->Unlock(); }
    TSegmentLock(const TSegmentLock&) = delete;
    TSegmentLock& operator=(const TSegmentLock&) = delete;
    const uint8_t* Bits() const { return bits_; }

private:
    TKX7ImageSegment* segment_;
    const uint8_t* bits_;
};

} // namespace

int32_t TKX7ImageData::Display(HDC DC, const TPoint& DestPoint, const TRect& SourceRect) {
    if (SegmentCount == 0)
        return 0;
    if (!PBMInfo)
        throw KX7Exception(u"PBMInfo not initialized for Display");
    PBMInfo->bmiHeader.biWidth = Width;
    // The transparent pair: the mask ANDs black over the opaque pixels and white over the
    // transparent ones, then the picture ORs its pixels in with the transparent index black.
    TKX7BMInfo mask, paint;
    if (Transparent) {
        mask = *PBMInfo;
        paint = *PBMInfo;
        for (int i = 0; i < 256; ++i) {
            mask.bmiColors[i] = 0;
            paint.bmiColors[i] = static_cast<uint16_t>(i);
        }
        mask.bmiColors[TransIndex] = 255;
        paint.bmiColors[TransIndex] = 0;
    }
    int32_t result = 0;
    // Only the segments that hold rows of the rectangle are looked at: a frame's damage is a
    // few small rectangles on a screen image of many segments.
    TRect rows;
    if (!IntersectRect(rows, SourceRect, GetBounds()))
        return result;
    const uint16_t lowest = SegmentOfRow(rows.Bottom - 1);
    const uint16_t highest = std::min<uint16_t>(SegmentOfRow(rows.Top), SegmentCount - 1);
    int32_t y = DestPoint.Y + (SourceRect.Bottom - SourceRect.Top);
    for (uint16_t k = lowest; k <= highest; ++k) {
        const TRect G = SegmentRect(k);
        TRect I;
        if (!IntersectRect(I, SourceRect, G))
            continue;
        const auto w = static_cast<uint16_t>(I.Right - I.Left);
        const auto h = static_cast<uint16_t>(I.Bottom - I.Top);
        y -= h;
        const int32_t rows = G.Bottom - G.Top;
        const int32_t sourceY = G.Bottom - I.Bottom;
        if (Transparent) {
            SetRows(mask, rows, Stride);
            SetRows(paint, rows, Stride);
        } else {
            SetRows(*PBMInfo, rows, Stride);
        }
        TSegmentLock lock(Segments[k]);
        if (Transparent) {
            StretchDIBits(DC, DestPoint.X, y, w, h, I.Left, sourceY, w, h, lock.Bits(),
                          AsInfo(mask), DIB_PAL_COLORS, SRCAND);
            result += StretchDIBits(DC, DestPoint.X, y, w, h, I.Left, sourceY, w, h, lock.Bits(),
                                    AsInfo(paint), DIB_PAL_COLORS, SRCPAINT);
        } else {
            result += StretchDIBits(DC, DestPoint.X, y, w, h, I.Left, sourceY, w, h, lock.Bits(),
                                    AsInfo(*PBMInfo), DIB_PAL_COLORS, SRCCOPY);
        }
    }
    return result;
}

void TKX7ImageData::DisplayDamage(HDC DC, const TPoint& Origin) {
    for (TVynNode* n = Damage.Head; n; n = n->Next) {
        const TRect& r = static_cast<TDamageNode*>(n)->Rect;
        Display(DC, TPoint{Origin.X + r.Left, Origin.Y + r.Top}, r);
    }
    ClearDamage();
}
