// A reference compositor for the layer tests: the host's own content (kept on a plain
// surface that receives the same drawing) with every visible layer drawn over it in order,
// computed pixel by pixel from the sources without the layer machinery.
#pragma once

#include <string>
#include <vector>

#include "surface_helpers.h"

// The source pixel that box pixel (J, I) of layer N shows, or -1 for none.
inline int32_t LayerPixel(const TKX7LayerNode& N, int32_t J, int32_t I) {
    const TKX7ImageData& src = *N.Source();
    const TRect& sr = N.SourceRect;
    const int32_t sw = sr.Right - sr.Left, sh = sr.Bottom - sr.Top;
    const int32_t dw = N.Buffer->Width, dh = N.Buffer->Height;
    int32_t sx, sy;
    if (!N.IsScaled()) {
        sx = sr.Left + J;
        sy = sr.Top + I;
    } else {
        sx = sr.Left + ((J + 1) * sw + dw - 1) / dw - 1;
        sy = sr.Top + ((I + 1) * sh + dh - 1) / dh - 1;
    }
    if (sx < 0 || sy < 0 || sx >= src.Width || sy >= src.Height)
        return -1;
    const uint8_t p = const_cast<TKX7ImageData&>(src).GetPixel(TPoint{sx, sy});
    if (src.TransparentIndex() == p)
        return -1;
    return p;
}

inline std::vector<uint8_t> Compose(const TTestSurface& Own, const TKX7ImageData& Host) {
    std::vector<uint8_t> out = Own.Pixels();
    const int32_t W = Host.Width, H = Host.Height;
    for (TVynNode* v = Host.Layers.Head; v; v = v->Next) {
        const auto& n = *static_cast<TKX7LayerNode*>(v);
        if (!n.Visible || !n.Buffer)
            continue;
        for (int32_t i = 0; i < n.Buffer->Height; ++i)
            for (int32_t j = 0; j < n.Buffer->Width; ++j) {
                const int32_t x = n.Position.X + j, y = n.Position.Y + i;
                if (x < n.LayerClip.Left || x >= n.LayerClip.Right || y < n.LayerClip.Top ||
                    y >= n.LayerClip.Bottom || x >= W || y >= H)
                    continue;
                const int32_t p = LayerPixel(n, j, i);
                if (p >= 0)
                    out[static_cast<size_t>(y * W + x)] = static_cast<uint8_t>(p);
            }
    }
    return out;
}

// The first pixel where two pictures of width W differ, as text, or "" when they agree.
inline std::string FirstDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B,
                                   int32_t W) {
    for (size_t k = 0; k < A.size() && k < B.size(); ++k)
        if (A[k] != B[k])
            return "at (" + std::to_string(k % W) + ", " + std::to_string(k / W) +
                   "): " + std::to_string(A[k]) + " vs " + std::to_string(B[k]);
    return A.size() == B.size() ? "" : "sizes differ";
}
