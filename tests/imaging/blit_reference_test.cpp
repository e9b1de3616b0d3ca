// Draw and StretchDraw against plain pixel-by-pixel references over random surfaces (one and
// several segments), rectangles reaching past every edge, clips, transparency and copies of a
// surface onto itself; and the cases where the plain walk would take unbounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "layer_helpers.h"

namespace {

using Picture = std::vector<uint8_t>;

// Draw's rules said plainly: negative source edges move the target, the source is cut to its
// surface, the target to the clip, and every pixel comes from the source as it was before.
Picture ReferenceDraw(const TTestSurface& Dst, const Picture& Before, const Picture& Src,
                      int32_t SrcWidth, int32_t SrcHeight, int32_t TI, TPoint D, TRect S,
                      TRect& Changed) {
    Picture out = Before;
    // Each axis alike: a first edge below 0 moves the target by as much, and then the two
    // edges are put in order and cut to the source.
    auto axis = [](int32_t& To, int32_t& Lo, int32_t& Hi, int32_t Size) {
        To -= std::min(Lo, 0);
        Lo = std::max(Lo, 0);
        if (Hi < Lo)
            std::swap(Lo, Hi);
        Lo = std::max(Lo, 0);
        Hi = std::min(Hi, Size);
    };
    axis(D.X, S.Left, S.Right, SrcWidth);
    axis(D.Y, S.Top, S.Bottom, SrcHeight);
    Changed = TRect{};
    const TRect& clip = Dst->Clip;
    const int32_t w = Dst->Width;
    for (int32_t y = S.Top; y < S.Bottom; ++y)
        for (int32_t x = S.Left; x < S.Right; ++x) {
            const int32_t tx = D.X + x - S.Left, ty = D.Y + y - S.Top;
            if (tx < clip.Left || tx >= clip.Right || ty < clip.Top || ty >= clip.Bottom)
                continue;
            Changed =
                IsRectEmpty(Changed)
                    ? TRect{tx, ty, tx + 1, ty + 1}
                    : TRect{std::min(Changed.Left, tx), std::min(Changed.Top, ty),
                            std::max(Changed.Right, tx + 1), std::max(Changed.Bottom, ty + 1)};
            const uint8_t p = Src[static_cast<size_t>(y * SrcWidth + x)];
            if (TI < 0 || p != TI)
                out[static_cast<size_t>(ty * w + tx)] = p;
        }
    return out;
}

// Nearest-neighbour stretching in closed form: target column j of the destination shows
// source column ceil((j + 1) sw / dw) - 1 of the source rectangle, and rows alike.
Picture ReferenceStretch(const TTestSurface& Dst, const Picture& Before, const Picture& Src,
                         int32_t SrcWidth, int32_t SrcHeight, int32_t TI, const TRect& D,
                         const TRect& S) {
    Picture out = Before;
    const int64_t sw = int64_t{S.Right} - S.Left, sh = int64_t{S.Bottom} - S.Top;
    const int64_t dw = int64_t{D.Right} - D.Left, dh = int64_t{D.Bottom} - D.Top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return out;
    TRect T = D;
    Dst->ApplyClip(T);
    for (int32_t y = T.Top; y < T.Bottom; ++y)
        for (int32_t x = T.Left; x < T.Right; ++x) {
            const int64_t sx = S.Left + ((x - D.Left + 1) * sw + dw - 1) / dw - 1;
            const int64_t sy = S.Top + ((y - D.Top + 1) * sh + dh - 1) / dh - 1;
            if (sx < 0 || sy < 0 || sx >= SrcWidth || sy >= SrcHeight)
                continue;
            const uint8_t p = Src[static_cast<size_t>(sy * SrcWidth + sx)];
            if (TI < 0 || p != TI)
                out[static_cast<size_t>(y * Dst->Width + x)] = p;
        }
    return out;
}

int32_t Uniform(std::mt19937& Rng, int32_t Lo, int32_t Hi) {
    return std::uniform_int_distribution<int32_t>(Lo, Hi)(Rng);
}

// Mostly a size that fits one segment; now and then one tall enough for several.
uint16_t Side(std::mt19937& Rng, bool Tall) {
    return static_cast<uint16_t>(Tall ? Uniform(Rng, 200, 700) : Uniform(Rng, 1, 90));
}

TRect AnyRect(std::mt19937& Rng, int32_t W, int32_t H) {
    const int32_t l = Uniform(Rng, -W / 2 - 3, W + 3), t = Uniform(Rng, -H / 2 - 3, H + 3);
    return TRect{l, t, l + Uniform(Rng, -3, W + 6), t + Uniform(Rng, -3, H + 6)};
}

// Several pixel values only, and the transparent one among them often.
void Fill(std::mt19937& Rng, const TTestSurface& S) {
    for (int32_t y = 0; y < S->Height; ++y)
        for (int32_t x = 0; x < S->Width; ++x)
            S.Set(x, y, static_cast<uint8_t>(Uniform(Rng, 0, 7) * 31));
}

// Random pixels on both, the source transparent half of the time, the target clipped now and
// then, and no damage yet.
void Prepare(std::mt19937& Rng, const TTestSurface& Dst, const TTestSurface& Src) {
    Fill(Rng, Dst);
    Fill(Rng, Src);
    if (Uniform(Rng, 0, 1) == 0)
        Src->SetTransparency(static_cast<uint8_t>(Uniform(Rng, 0, 7) * 31), true);
    if (Uniform(Rng, 0, 2) == 0)
        Dst->SetClip(AnyRect(Rng, Dst->Width, Dst->Height));
    Dst->ClearDamage();
}

} // namespace

TEST(BlitReference, DrawMatchesThePlainCopy) {
    std::mt19937 rng(122901);
    for (int run = 0; run < 800; ++run) {
        const bool tall = Uniform(rng, 0, 9) == 0;
        TTestSurface dst(Side(rng, false) + (tall ? 200 : 0), Side(rng, tall));
        const bool self = Uniform(rng, 0, 3) == 0;
        std::unique_ptr<TTestSurface> other;
        if (!self)
            other = std::make_unique<TTestSurface>(Side(rng, false), Side(rng, tall));
        const TTestSurface& src = self ? dst : *other;
        Prepare(rng, dst, src);
        const Picture before = dst.Pixels(), source = src.Pixels();
        const TRect S = AnyRect(rng, src->Width, src->Height);
        const TPoint D{Uniform(rng, -src->Width, dst->Width),
                       Uniform(rng, -src->Height, dst->Height)};
        TRect changed;
        const Picture want = ReferenceDraw(dst, before, source, src->Width, src->Height,
                                           src->TransparentIndex(), D, S, changed);
        dst.UnlockAll();
        src.UnlockAll();
        dst->Draw(D, src.Data, S);
        ASSERT_FALSE(dst.AnyLocked()) << "run " << run;
        ASSERT_FALSE(src.AnyLocked()) << "run " << run;
        ASSERT_EQ(FirstDifference(dst.Pixels(), want, dst->Width), "")
            << "run " << run << (self ? ", onto itself" : "");
        ASSERT_EQ(DamageRects(*dst.Data),
                  IsRectEmpty(changed) ? std::vector<TRect>{} : std::vector<TRect>{changed})
            << "run " << run;
    }
}

TEST(BlitReference, StretchMatchesTheClosedForm) {
    std::mt19937 rng(291226);
    for (int run = 0; run < 800; ++run) {
        const bool tall = Uniform(rng, 0, 9) == 0;
        TTestSurface dst(Side(rng, false) + 20, Side(rng, tall));
        TTestSurface src(Side(rng, false), Side(rng, tall && Uniform(rng, 0, 1)));
        Prepare(rng, dst, src);
        const Picture before = dst.Pixels(), source = src.Pixels();
        const TRect S = AnyRect(rng, src->Width, src->Height);
        const TRect D = AnyRect(rng, dst->Width, dst->Height);
        const Picture want = ReferenceStretch(dst, before, source, src->Width, src->Height,
                                              src->TransparentIndex(), D, S);
        dst->StretchDraw(D, src.Data, S);
        ASSERT_EQ(FirstDifference(dst.Pixels(), want, dst->Width), "")
            << "run " << run << " D " << D.Left << "," << D.Top << "," << D.Right << "," << D.Bottom
            << " S " << S.Left << "," << S.Top << "," << S.Right << "," << S.Bottom << " src "
            << src->Width << "x" << src->Height << " dst " << dst->Width << "x" << dst->Height
            << " clip " << dst->Clip.Left << "," << dst->Clip.Top << "," << dst->Clip.Right << ","
            << dst->Clip.Bottom << " ti " << src->TransparentIndex();
        TRect T = D;
        dst->ApplyClip(T);
        const bool drawn = !IsRectEmpty(T) && !IsRectEmpty(S) && !IsRectEmpty(D);
        ASSERT_EQ(DamageRects(*dst.Data), drawn ? std::vector<TRect>{T} : std::vector<TRect>{})
            << "run " << run;
    }
}

// A copy within one surface onto an overlapping area below, to the right, or both: every
// pixel lands as it was before the copy, also with a transparent index.
TEST(BlitReference, DrawOntoItselfCopiesInTheSafeDirection) {
    const TPoint shifts[] = {{0, 3}, {5, 0}, {3, 2}, {-2, 4}, {0, -3}, {-5, 0}};
    for (const int32_t ti : {-1, 0}) {
        for (const TPoint shift : shifts) {
            TTestSurface s(40, 300); // several segments
            s.Pattern(1);
            if (ti >= 0)
                s->SetTransparency(static_cast<uint8_t>(ti), true);
            const Picture before = s.Pixels();
            const TRect S{4, 4, 36, 290};
            s->Draw(TPoint{S.Left + shift.X, S.Top + shift.Y}, s.Data, S);
            TRect changed;
            const Picture want =
                ReferenceDraw(s, before, before, 40, 300, ti,
                              TPoint{S.Left + shift.X, S.Top + shift.Y}, S, changed);
            EXPECT_EQ(FirstDifference(s.Pixels(), want, 40), "")
                << "shift " << shift.X << "," << shift.Y << " transparent " << ti;
        }
    }
}

// A source rectangle far above and to the left of its source, or a destination far larger
// than the clip: the rows and columns that cannot show are passed over, not walked.
TEST(BlitReference, StretchPassesOverWhatCannotShowAtOnce) {
    TTestSurface src(16, 16), dst(64, 64);
    src.Pattern(3);
    const Picture source = src.Pixels();
    struct Case {
        TRect D, S;
    } cases[] = {
        {{0, 0, 64, 64}, {-2000000000, -2000000000, 8, 8}},
        {{0, 0, 64, 64}, {-2000000000, 0, 16, 16}},
        {{-1000000000, -1000000000, 1000000000, 1000000000}, {0, 0, 16, 16}},
        {{-2000000000, 0, 64, 64}, {0, -2000000000, 16, 16}},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        dst.Pattern(7);
        const Picture before = dst.Pixels();
        const Picture want = ReferenceStretch(dst, before, source, 16, 16, -1, c.D, c.S);
        dst->StretchDraw(c.D, src.Data, c.S);
        EXPECT_EQ(FirstDifference(dst.Pixels(), want, 64), "");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(BlitReference, StretchOutsideTheClipRecordsNothing) {
    TTestSurface src(8, 8), dst(32, 32);
    src.Pattern(1);
    dst->SetClip(TRect{0, 0, 10, 10});
    dst->StretchDraw(TRect{12, 12, 30, 30}, src.Data, src->GetBounds());
    dst->StretchDraw(TRect{40, 0, 60, 20}, src.Data, src->GetBounds());
    EXPECT_FALSE(dst->HasDamage());
    for (uint8_t v : dst.Pixels())
        ASSERT_EQ(v, 0);
}
