// The drawing surface's set-up and teardown, rectangle normalising and clipping, row access
// over the bottom-up segments with their lock contract, single pixels, the fill and Changed.
// Includes the surface, the image (segment geometry and locks) and the exception class.
#include <algorithm>
#include <cstring>

#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Types.h"

TKX7ImageData::~TKX7ImageData() {
    DetachFromHosts();
    Hosts.Clear();
    ClearLayers();
    Layers.Clear();
    Damage.Clear();
}

// The segment array is borrowed: the pointer is kept, and the destructor releases no segment.
void TKX7ImageData::Setup(uint16_t AWidth, uint16_t AHeight, uint16_t ASegmentCount,
                          TKX7ImageSegment** ASegments, uint8_t ATransIndex, bool ATransparent,
                          TKX7BMInfo* APBMInfo) {
    Width = AWidth;
    Height = AHeight;
    SegmentCount = ASegmentCount;
    Segments = ASegments;
    TransIndex = ATransIndex;
    Transparent = ATransparent;
    PBMInfo = APBMInfo;
    Stride = TKX7Image::Stride(Width);
    FrameHeight = Height;
    // With no segments the row count stays 0 and the table stays empty, so the division below
    // never sees a zero divisor. The table is indexed by stored row, counted from the bottom of
    // the picture.
    rowsPerSegment_ = SegmentCount ? TKX7ImageSegment::SegmentRows(Width, Height, 0) : 0;
    rowSegment_.assign(rowsPerSegment_ ? Height : 0, 0);
    for (size_t r = 0; r < rowSegment_.size(); ++r)
        rowSegment_[r] = static_cast<uint16_t>(r / rowsPerSegment_);
    ResetClip();
}

void TKX7ImageData::SetTransparency(uint8_t Index, bool ATransparent) {
    TransIndex = Index;
    Transparent = ATransparent;
}

// Swapping comes before clamping, so reversed corners still give the right area. A rectangle
// wholly outside ends up with crossed edges: at Width 100, 120 to 150 becomes 120 to 100, which
// callers must treat as empty.
void TKX7ImageData::NormalizeRect(TRect& R) const {
    if (R.Right < R.Left)
        std::swap(R.Left, R.Right);
    if (R.Bottom < R.Top)
        std::swap(R.Top, R.Bottom);
    R.Left = std::max<int32_t>(R.Left, 0);
    R.Top = std::max<int32_t>(R.Top, 0);
    R.Right = std::min<int32_t>(R.Right, Width);
    R.Bottom = std::min<int32_t>(R.Bottom, Height);
}

void TKX7ImageData::ApplyClip(TRect& R) const {
    NormalizeRect(R);
    IntersectRect(R, R, Clip);
}

void TKX7ImageData::MatchRectSize(TRect& A, const TRect& B) {
    const int32_t w = B.Right - B.Left, h = B.Bottom - B.Top;
    A.Right = A.Left + w;
    A.Bottom = A.Top + h;
}

void TKX7ImageData::SetClip(const TRect& R) {
    IntersectRect(Clip, R, GetBounds());
}

TRect TKX7ImageData::FrameRect(uint16_t F) const {
    return TRect{0, F * FrameHeight, Width, (F + 1) * FrameHeight};
}

// Y is inside; the caller's previous row may not be, when it started a walk outside.
bool TKX7ImageData::SameSegment(int32_t Y, int32_t Other) const {
    // The row table covers only rows inside the image, so any other row falls through to the
    // division.
    if (Other >= 0 && Other < Height)
        return SegmentOfRow(Y) == SegmentOfRow(Other);
    // Division truncates toward zero: with 16 rows per segment, row Height gives -1 / 16 = 0 and
    // counts as segment 0.
    return (Height - 1 - Y) / rowsPerSegment_ == (Height - 1 - Other) / rowsPerSegment_;
}

// The segment stays locked on return, and the address holds until it is unlocked.
uint8_t* TKX7ImageData::StartLine(int32_t X, int32_t Y) {
    if (!Inside(X, Y))
        throw KX7Exception(u"StartLine: co-ordinates outside drawing area");
    const int32_t s = Height - 1 - Y;
    const uint16_t k = SegmentOfRow(Y);
    uint8_t* base = nullptr;
    try {
        base = static_cast<uint8_t*>(Segments[k]->Lock());
    } catch (...) {
        base = nullptr;
    }
    // A lock that gives no address is as much a failure as one that raises.
    if (!base)
        throw KX7Exception(u"StartLine: Lock failed");
    // With Height 100 and 30 rows per segment, Y 25 is stored row 74, in segment 2, 14 strides
    // from its start.
    return base + static_cast<size_t>(s - k * rowsPerSegment_) * Stride + X;
}

// Y is the row being entered and P the address in row Y - 1. Rows are stored bottom-up, so moving
// down the picture subtracts a stride.
uint8_t* TKX7ImageData::NextStartLineAcross(uint8_t* P, int32_t X, int32_t Y) {
    if (!Inside(X, Y))
        throw KX7Exception(u"NextStartLine: co-ordinates outside drawing area");
    if (SameSegment(Y, Y - 1))
        return P - Stride;
    UnlockSegment(X, Y - 1);
    return StartLine(X, Y);
}

uint8_t* TKX7ImageData::PrevStartLine(uint8_t* P, int32_t X, int32_t& Y) {
    // Unlike the downward step, this one moves the caller's Y itself, and Y stays moved if the
    // check throws.
    --Y;
    if (!Inside(X, Y))
        throw KX7Exception(u"PrevStartLine: co-ordinates outside drawing area");
    if (SameSegment(Y, Y + 1))
        return P + Stride;
    UnlockSegment(X, Y + 1);
    return StartLine(X, Y);
}

// X is only range-checked; the row picks the segment. One call releases it however many rows of it
// were started.
void TKX7ImageData::UnlockSegment(int32_t X, int32_t Y) {
    if (!Inside(X, Y))
        throw KX7Exception(u"UnlockSegment: co-ordinates outside drawing area");
    try {
        Segments[SegmentOfRow(Y)]->Unlock();
    } catch (...) {
        throw KX7Exception(u"UnlockSegment: Unlock failed");
    }
}

uint8_t TKX7ImageData::GetPixel(const TPoint& P) {
    return *StartLine(P.X, P.Y);
}

void TKX7ImageData::FillRect(const TRect& R, uint8_t Color) {
    TRect T = R;
    ApplyClip(T);
    if (!IsRectEmpty(T)) {
        // Layers come off before the pixels under them change; Changed puts them back. Both steps
        // are skipped while UpdateLock is set.
        if (UpdateLock == 0)
            UndrawLayersAbove(nullptr, T);
        for (int32_t y = T.Top; y < T.Bottom; ++y)
            std::memset(StartLine(T.Left, y), Color, static_cast<size_t>(T.Right - T.Left));
    }
    Changed(T);
}

void TKX7ImageData::Changed(const TRect& R) {
    if (UpdateLock != 0 || IsRectEmpty(R))
        return;
    // Layers are redrawn first, so the damage is passed on once the pixels are final.
    RedrawLayers(nullptr, R);
    PropagateDamage(R);
}
