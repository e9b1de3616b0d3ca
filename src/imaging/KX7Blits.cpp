// The blits, methods of the target surface: the clipped copy, the copy under a one-call
// clip, nearest-neighbour stretching with integer steps, and the sparse dissolve copy.
// Includes the surface only; rows are reached through its row access.
#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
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

#if defined(__x86_64__)
// Thirty-two pixels at a time where the processor has AVX2; answers the pixels done.
__attribute__((target("avx2"))) int32_t CopyKeyed32(uint8_t* Dst, const uint8_t* Src, int32_t Count,
                                                    uint8_t Key) {
    const __m256i key = _mm256_set1_epi8(static_cast<char>(Key));
    int32_t k = 0;
    for (; k + 32 <= Count; k += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + k));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Dst + k));
        const __m256i keep = _mm256_cmpeq_epi8(s, key);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + k), _mm256_blendv_epi8(s, d, keep));
    }
    return k;
}
bool HasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#else
int32_t CopyKeyed32(uint8_t*, const uint8_t*, int32_t, uint8_t) {
    return 0;
}
bool HasAvx2() {
    return false;
}
#endif

void CopyRow(uint8_t* Dst, const uint8_t* Src, int32_t Count, int32_t TI) {
    if (TI < 0) {
        // memmove: a surface may draw a part of itself onto itself.
        std::memmove(Dst, Src, static_cast<size_t>(Count));
        return;
    }
    // Many pixels at a time: each target byte keeps its value where the source holds the
    // transparent index and takes the source's elsewhere.
    using TBytes16 = uint8_t __attribute__((vector_size(16)));
    const auto ti = static_cast<uint8_t>(TI);
    const TBytes16 key = ti - TBytes16{};
    int32_t k = HasAvx2() ? CopyKeyed32(Dst, Src, Count, ti) : 0;
    for (; k + 16 <= Count; k += 16) {
        TBytes16 s, d;
        std::memcpy(&s, Src + k, 16);
        std::memcpy(&d, Dst + k, 16);
        const TBytes16 keep = reinterpret_cast<TBytes16>(s == key);
        d = (d & keep) | (s & ~keep);
        std::memcpy(Dst + k, &d, 16);
    }
    for (; k < Count; ++k)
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

// The row shuffle of an upscaling stretch: output chunk c (16 target columns) takes its
// pixels from the 16 source bytes at Window[c], picked by the 16 indices of Picks[c].
struct TShufflePlan {
    std::vector<int32_t> Window;
    std::vector<uint8_t> Picks;
};

#if defined(__x86_64__)
__attribute__((target("ssse3"))) void ShuffleRow(uint8_t* Out, const uint8_t* Src,
                                                 const TShufflePlan& Plan) {
    const size_t chunks = Plan.Window.size();
    for (size_t c = 0; c < chunks; ++c) {
        const __m128i window =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + Plan.Window[c]));
        const __m128i picks =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(&Plan.Picks[16 * c]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 16 * c), _mm_shuffle_epi8(window, picks));
    }
}
bool CanShuffle() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has;
}
#else
void ShuffleRow(uint8_t*, const uint8_t*, const TShufflePlan&) {}
bool CanShuffle() {
    return false;
}
#endif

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
    // Rows as wide as both strides lie back to back in a segment, so an opaque copy between
    // two surfaces takes all the rows that both current segments still hold as one block.
    const bool blocks = TI < 0 && Source != this && w == Stride && w == Source->Stride;
    for (int32_t i = 0; i < h;) {
        int32_t k = 1;
        if (blocks)
            k = std::min({h - i, RowsDownInSegment(ty), Source->RowsDownInSegment(sy)});
        if (k > 1) {
            const size_t back = static_cast<size_t>(k - 1) * w;
            std::memcpy(tp - back, sp - back, static_cast<size_t>(k) * w);
            sp -= back;
            tp -= back;
            sy += k - 1;
            ty += k - 1;
        } else {
            CopyRow(tp, sp, w, TI);
        }
        i += k;
        if (i < h) {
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

    // The column walk is the same for every row. It is kept as runs: each source column that
    // lands inside T, with the first target column (relative to T.Left) and the count of
    // target columns it feeds. The runs follow one another without a gap.
    std::vector<int32_t> runX, runU, runLen;
    {
        int32_t B = 0, x = SourceRect.Left, u = DestRect.Left;
        while (u < T.Right && x < Source->Width) {
            B += dw;
            while (B >= sw) {
                if (x >= 0 && u >= T.Left && u < T.Right) {
                    if (!runX.empty() && runX.back() == x) {
                        ++runLen.back();
                    } else {
                        runX.push_back(x);
                        runU.push_back(u - T.Left);
                        runLen.push_back(1);
                    }
                }
                ++u;
                B -= sw;
            }
            ++x;
        }
    }
    const size_t runCount = runX.size();
    const int32_t runsBegin = runCount ? runU.front() : 0;
    const int32_t runsEnd = runCount ? runU.back() + runLen.back() : 0;
    // An opaque source's row is built in a scratch line first, where every run of at most 8
    // is one 8-byte store (the bytes past it belong to the runs after it or to the slack at
    // the end), and then goes to the target as one block.
    std::vector<uint8_t> line(TI < 0 && runCount ? static_cast<size_t>(runsEnd) + 16 : 0);

    // When every 16 target columns take their pixels from at most 16 neighbouring source
    // columns (any enlargement), the scratch line is built 16 bytes at a time by a shuffle.
    // The windows stay inside the source's stored row: its pad bytes may be read, never used.
    TShufflePlan plan;
    bool shuffle = TI < 0 && runCount > 0 && Source->Stride >= 16 && CanShuffle();
    if (shuffle) {
        std::vector<int32_t> columnX(static_cast<size_t>(runsEnd - runsBegin));
        for (size_t i = 0; i < runCount; ++i)
            for (int32_t k = 0; k < runLen[i]; ++k)
                columnX[static_cast<size_t>(runU[i] - runsBegin + k)] = runX[i];
        const size_t chunks = (columnX.size() + 15) / 16;
        plan.Window.resize(chunks);
        plan.Picks.resize(16 * chunks);
        for (size_t c = 0; c < chunks && shuffle; ++c) {
            const int32_t first = columnX[16 * c];
            const int32_t window = std::min<int32_t>(first, Source->Stride - 16);
            plan.Window[c] = window;
            for (size_t k = 0; k < 16; ++k) {
                const size_t j = 16 * c + k;
                const int32_t pick = j < columnX.size() ? columnX[j] - window : 0;
                if (pick > 15)
                    shuffle = false;
                plan.Picks[j] = static_cast<uint8_t>(pick);
            }
        }
    }

    auto stepRow = [&](int32_t v, int32_t y) {
        if (runCount == 0)
            return;
        const uint8_t* __restrict src = Source->StartLine(0, y);
        uint8_t* dst = StartLine(T.Left, v);
        if (TI >= 0) {
            for (size_t i = 0; i < runCount; ++i) {
                const uint8_t p = src[runX[i]];
                if (p != TI)
                    std::memset(dst + runU[i], p, static_cast<size_t>(runLen[i]));
            }
            return;
        }
        uint8_t* __restrict out = line.data();
        if (shuffle) {
            ShuffleRow(out + runsBegin, src, plan);
            std::memcpy(dst + runsBegin, out + runsBegin, static_cast<size_t>(runsEnd - runsBegin));
            return;
        }
        const int32_t* __restrict xs = runX.data();
        const int32_t* __restrict us = runU.data();
        const int32_t* __restrict lens = runLen.data();
        for (size_t i = 0; i < runCount; ++i) {
            const uint8_t p = src[xs[i]];
            if (lens[i] <= 8) {
                const uint64_t wide = p * 0x0101010101010101ull;
                std::memcpy(out + us[i], &wide, 8);
            } else {
                std::memset(out + us[i], p, static_cast<size_t>(lens[i]));
            }
        }
        std::memcpy(dst + runsBegin, out + runsBegin, static_cast<size_t>(runsEnd - runsBegin));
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
