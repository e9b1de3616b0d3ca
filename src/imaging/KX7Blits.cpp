// The blits, methods of the target surface: the clipped copy, the copy under a one-call
// clip, nearest-neighbour stretching with integer steps, and the sparse dissolve copy.
// Includes the surface only; rows are reached through its row access.
#include <cstring>
#include <vector>

#include "imaging/KX7ImageData.h"

namespace {

// Restores a surface's clip on every way out, so a failed blit never leaves a one-call clip.
class TClipKeeper {
public:
    explicit TClipKeeper(TKX7ImageData* Surface) : surface_(Surface), saved_(Surface->Clip) {}
    ~TClipKeeper() { surface_->Clip = saved_; }
    TClipKeeper(const TClipKeeper&) = delete;
    TClipKeeper& operator=(const TClipKeeper&) = delete;

private:
    TKX7ImageData* surface_;
    TRect saved_;
};

void CopyRow(uint8_t* Dst, const uint8_t* Src, int32_t Count, int32_t TI) {
    if (TI < 0) {
        // memmove: a surface may draw a part of itself onto itself.
        std::memmove(Dst, Src, static_cast<size_t>(Count));
        return;
    }
    const auto ti = static_cast<uint8_t>(TI);
    for (int32_t k = 0; k < Count; ++k)
        if (Src[k] != ti)
            Dst[k] = Src[k];
}

// The target area of a one-to-one copy of S placed at D, cut to Clip; S becomes the source
// area whose pixels land on it.
TRect PlaceCopy(const TPoint& D, TRect& S, const TRect& Clip) {
    TRect T{D.X, D.Y, 0, 0};
    TKX7ImageData::MatchRectSize(T, S);
    IntersectRect(T, T, Clip);
    S.Left += T.Left - D.X;
    S.Top += T.Top - D.Y;
    TKX7ImageData::MatchRectSize(S, T);
    return T;
}

} // namespace

void TKX7ImageData::Draw(const TPoint& DestPoint, TKX7ImageData* Source, const TRect& SourceRect) {
    TRect S = SourceRect;
    TPoint D = DestPoint;
    const int32_t TI = Source->TransparentIndex();
    if (S.Left < 0) {
        D.X -= S.Left;
        S.Left = 0;
    }
    if (S.Top < 0) {
        D.Y -= S.Top;
        S.Top = 0;
    }
    Source->NormalizeRect(S);
    const TRect T = PlaceCopy(D, S, Clip);
    if (IsRectEmpty(S))
        return;
    if (UpdateLock == 0)
        UndrawLayersAbove(nullptr, T);

    const int32_t w = T.Right - T.Left, h = T.Bottom - T.Top;
    int32_t sy = S.Top, ty = T.Top;
    uint8_t* sp = Source->StartLine(S.Left, sy);
    uint8_t* tp = StartLine(T.Left, ty);
    for (int32_t i = 0; i < h; ++i) {
        CopyRow(tp, sp, w, TI);
        if (i + 1 < h) {
            sp = Source->NextStartLine(sp, S.Left, sy);
            tp = NextStartLine(tp, T.Left, ty);
        }
    }
    Source->UnlockSegment(S.Left, sy);
    UnlockSegment(T.Left, ty);
    Changed(T);
}

void TKX7ImageData::DrawClipped(const TPoint& DestPoint, TKX7ImageData* Source,
                                const TRect& SourceRect, const TRect& ClipRect) {
    TClipKeeper keep(this);
    SetClip(ClipRect);
    Draw(DestPoint, Source, SourceRect);
}

void TKX7ImageData::StretchDraw(const TRect& DestRect, TKX7ImageData* Source,
                                const TRect& SourceRect) {
    const int32_t sw = SourceRect.Right - SourceRect.Left;
    const int32_t sh = SourceRect.Bottom - SourceRect.Top;
    const int32_t dw = DestRect.Right - DestRect.Left;
    const int32_t dh = DestRect.Bottom - DestRect.Top;
    TRect T = DestRect;
    ApplyClip(T);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    if (UpdateLock == 0)
        UndrawLayersAbove(nullptr, T);
    StretchRows(DestRect, Source, SourceRect, T);
    Changed(T);
}

// The row and column walks of StretchDraw. Every row written, stepped or copied, lies inside
// T; an opaque source's further rows are copies of a row stepped from the same source row,
// never of a row that was skipped, so no row above the clip is ever written.
void TKX7ImageData::StretchRows(const TRect& DestRect, TKX7ImageData* Source,
                                const TRect& SourceRect, const TRect& T) {
    const int32_t sw = SourceRect.Right - SourceRect.Left;
    const int32_t sh = SourceRect.Bottom - SourceRect.Top;
    const int32_t dw = DestRect.Right - DestRect.Left;
    const int32_t dh = DestRect.Bottom - DestRect.Top;
    const int32_t TI = Source->TransparentIndex();
    const int32_t spanWidth = T.Right - T.Left;

    // The column walk is the same for every row: the source column of each target column
    // of T, or -1 where no source pixel lands.
    std::vector<int32_t> columns(static_cast<size_t>(spanWidth > 0 ? spanWidth : 0), -1);
    bool anyColumn = false;
    {
        int32_t B = 0, x = SourceRect.Left, u = DestRect.Left;
        while (u < T.Right && x < Source->Width) {
            B += dw;
            while (B >= sw) {
                if (x >= 0 && u >= T.Left && u < T.Right) {
                    columns[static_cast<size_t>(u - T.Left)] = x;
                    anyColumn = true;
                }
                ++u;
                B -= sw;
            }
            ++x;
        }
    }

    auto stepRow = [&](int32_t v, int32_t y) {
        if (!anyColumn)
            return;
        const uint8_t* src = Source->StartLine(0, y);
        uint8_t* dst = StartLine(T.Left, v);
        for (int32_t k = 0; k < spanWidth; ++k) {
            const int32_t x = columns[static_cast<size_t>(k)];
            if (x >= 0 && (TI < 0 || src[x] != TI))
                dst[k] = src[x];
        }
    };

    int32_t A = 0, y = SourceRect.Top, v = DestRect.Top;
    while (v < T.Bottom && y < Source->Height) {
        A += dh;
        int32_t stepped = -1; // the row of T last stepped from source row y
        while (A >= sh) {
            if (y >= 0 && v >= T.Top && v < T.Bottom) {
                if (stepped >= 0 && TI < 0)
                    std::memcpy(StartLine(T.Left, v), StartLine(T.Left, stepped),
                                static_cast<size_t>(spanWidth));
                else
                    stepRow(v, y);
                stepped = v;
            }
            ++v;
            A -= sh;
        }
        ++y;
    }
}

void TKX7ImageData::DrawSparse(const TPoint& DestPoint, TKX7ImageData* Source,
                               const TRect& SourceRect, uint8_t Step) {
    const int32_t TI = Source->TransparentIndex();
    TRect S = SourceRect;
    Source->NormalizeRect(S);
    const TRect T = PlaceCopy(DestPoint, S, Clip);
    int32_t p = Step;
    // A Step of 0 selects no pixel (and would divide by zero); it draws nothing.
    if (IsRectEmpty(S) || Step == 0)
        return;
    const int32_t w = T.Right - T.Left, h = T.Bottom - T.Top;
    const int32_t half = Step / 2;
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* src = Source->StartLine(S.Left, S.Top + r);
        uint8_t* dst = StartLine(T.Left, T.Top + r);
        p -= half;
        if (p < 0)
            p += Step;
        // Pixels are counted from the right end of the row: k = 0 is the last column.
        for (int32_t k = p; k < w; k += Step) {
            const int32_t col = w - 1 - k;
            if (TI < 0 || src[col] != TI)
                dst[col] = src[col];
        }
        Source->UnlockSegment(S.Left, S.Top + r);
        UnlockSegment(T.Left, T.Top + r);
    }
    Changed(T);
}
