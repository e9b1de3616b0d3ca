// The blits, methods of the target surface: the clipped copy, the copy under a one-call
// clip, nearest-neighbour stretching with integer steps, and the sparse dissolve copy.
// The keyed copy, the row shuffle and the eight-byte runs each measured faster in
// bench/imaging_draw; tests/imaging/blit_reference_test.cpp checks them against plain
// pixel-by-pixel copies. Includes the surface only; rows are reached through its row access.
#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <vector>

#include "imaging/KX7ImageData.h"

namespace {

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

// A copy within one surface whose two areas overlap. Rows go bottom up when the target lies
// below the source, so that no source row is overwritten before it is read, and each row
// goes through a scratch copy, so that a shift along the row never reads what it wrote.
void CopyWithin(TKX7ImageData* D, const TRect& T, const TRect& S, int32_t TI) {
    const int32_t w = T.Right - T.Left, h = T.Bottom - T.Top;
    std::vector<uint8_t> row(static_cast<size_t>(w));
    const bool upward = T.Top > S.Top;
    for (int32_t k = 0; k < h; ++k) {
        const int32_t r = upward ? h - 1 - k : k;
        std::memcpy(row.data(), D->StartLine(S.Left, S.Top + r), row.size());
        D->UnlockSegment(S.Left, S.Top + r);
        CopyRow(D->StartLine(T.Left, T.Top + r), row.data(), w, TI);
        D->UnlockSegment(T.Left, T.Top + r);
    }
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

// The nearest-neighbour walk of a stretch along one axis: source position From feeds the
// target positions from To on, Step() of them. Source positions before 0, and those that feed
// only target positions before Lo, are passed over at once: after n source positions the
// target lies n * Dst div Src further on, with the remainder n * Dst mod Src.
class TStretchStep {
public:
    TStretchStep(int64_t From0, int64_t To0, int64_t Src, int64_t Dst, int64_t Lo)
        : From(From0), To(To0), src_(Src), dst_(Dst) {
        const __int128 before = static_cast<__int128>(std::max<int64_t>(Lo - To0, 0)) * Src / Dst;
        const __int128 n = std::max<__int128>(std::max<int64_t>(-From0, 0), before);
        const __int128 total = n * Dst;
        From += static_cast<int64_t>(std::min<__int128>(n, INT64_MAX / 2));
        To += static_cast<int64_t>(std::min<__int128>(total / Src, INT64_MAX / 2));
        acc_ = static_cast<int64_t>(total % Src);
    }
    // The target positions that the source position From feeds.
    int64_t Step() {
        acc_ += dst_;
        const int64_t count = acc_ / src_;
        acc_ %= src_;
        return count;
    }
    void Next(int64_t Count) {
        To += Count;
        ++From;
    }
    int64_t From, To;

private:
    int64_t src_, dst_, acc_ = 0;
};

// The row shuffle of an upscaling stretch: output chunk c (16 target columns) takes its
// pixels from the 16 source bytes at Window[c], picked by the 16 indices of Picks[c].
struct TShufflePlan {
    std::vector<int32_t> Window;
    std::vector<uint8_t> Picks;
};

// The working storage of a stretch, kept from one to the next: a steady scene stretches a
// handful of small sprites per frame, and allocating it anew each time cost more than the
// pixels. A stretch draws nothing while it runs, so one set per thread serves every stretch.
struct TStretchScratch {
    std::vector<int32_t> RunX, RunU, RunLen, ColumnX;
    std::vector<uint8_t> Line;
    TShufflePlan Plan;
};

TStretchScratch& StretchScratch() {
    thread_local TStretchScratch scratch;
    return scratch;
}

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
    if (TRect both; Source == this && IntersectRect(both, S, T)) {
        CopyWithin(this, T, S, TI);
        Changed(T);
        return;
    }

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
    TKX7ClipKeeper keep(this);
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
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || IsRectEmpty(T))
        return;
    if (UpdateLock == 0)
        UndrawLayersAbove(nullptr, T);
    StretchRows(DestRect, Source, SourceRect, T);
    Changed(T);
}

// The row and column walks of StretchDraw. Each source row that feeds rows inside T is built
// into one line, which goes to each of those rows; no row outside T is ever written.
void TKX7ImageData::StretchRows(const TRect& DestRect, TKX7ImageData* Source,
                                const TRect& SourceRect, const TRect& T) {
    const int32_t sw = SourceRect.Right - SourceRect.Left;
    const int32_t sh = SourceRect.Bottom - SourceRect.Top;
    const int32_t dw = DestRect.Right - DestRect.Left;
    const int32_t dh = DestRect.Bottom - DestRect.Top;
    const int32_t TI = Source->TransparentIndex();

    // The column walk is the same for every row. It is kept as runs: each source column that
    // lands inside T, with the first target column (relative to T.Left) and the count of
    // target columns it feeds. The runs follow one another without a gap.
    TStretchScratch& scratch = StretchScratch();
    std::vector<int32_t>& runX = scratch.RunX;
    std::vector<int32_t>& runU = scratch.RunU;
    std::vector<int32_t>& runLen = scratch.RunLen;
    runX.clear();
    runU.clear();
    runLen.clear();
    {
        TStretchStep col(SourceRect.Left, DestRect.Left, sw, dw, T.Left);
        while (col.To < T.Right && col.From < Source->Width) {
            const int64_t count = col.Step();
            const int64_t first = std::max<int64_t>(col.To, T.Left);
            const int64_t last = std::min<int64_t>(col.To + count, T.Right);
            if (col.From >= 0 && first < last) {
                runX.push_back(static_cast<int32_t>(col.From));
                runU.push_back(static_cast<int32_t>(first - T.Left));
                runLen.push_back(static_cast<int32_t>(last - first));
            }
            col.Next(count);
        }
    }
    // No source column lands inside T: nothing is drawn.
    const size_t runCount = runX.size();
    if (runCount == 0)
        return;
    const int32_t runsBegin = runU.front();
    const int32_t runsEnd = runU.back() + runLen.back();
    // A row is built in a scratch line first, where every run of at most 8 is one 8-byte store
    // (the bytes past it belong to the runs after it or to the slack at the end), and then goes
    // to the target as one block: copied when the source is opaque, keyed when it has a
    // transparent index (the target keeps its pixel wherever the line holds that index).
    std::vector<uint8_t>& line = scratch.Line;
    line.resize(static_cast<size_t>(runsEnd) + 16);

    // When every 16 target columns take their pixels from at most 16 neighbouring source
    // columns (any enlargement), the scratch line is built 16 bytes at a time by a shuffle.
    // The windows stay inside the source's stored row: its pad bytes may be read, never used.
    TShufflePlan& plan = scratch.Plan;
    bool shuffle = Source->Stride >= 16 && CanShuffle();
    if (shuffle) {
        std::vector<int32_t>& columnX = scratch.ColumnX;
        columnX.resize(static_cast<size_t>(runsEnd - runsBegin));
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

    auto buildLine = [&](int32_t y) {
        const uint8_t* __restrict src = Source->StartLine(0, y);
        uint8_t* __restrict out = line.data();
        if (shuffle) {
            ShuffleRow(out + runsBegin, src, plan);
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
    };
    auto putLine = [&](int32_t v) {
        CopyRow(StartLine(T.Left + runsBegin, v), line.data() + runsBegin, runsEnd - runsBegin, TI);
    };

    TStretchStep row(SourceRect.Top, DestRect.Top, sh, dh, T.Top);
    while (row.To < T.Bottom && row.From < Source->Height) {
        const int64_t count = row.Step();
        const auto first = static_cast<int32_t>(std::max<int64_t>(row.To, T.Top));
        const auto last = static_cast<int32_t>(std::min<int64_t>(row.To + count, T.Bottom));
        if (row.From >= 0) {
            const auto y = static_cast<int32_t>(row.From);
            // Further rows fed by source row y take the same line, of the columns the runs
            // wrote: those fed from outside the source keep their pixels.
            if (first < last)
                buildLine(y);
            for (int32_t v = first; v < last; ++v)
                putLine(v);
        }
        row.Next(count);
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
