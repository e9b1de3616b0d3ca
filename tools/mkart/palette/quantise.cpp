// Median cut over the weighted colour histogram of all images, Lloyd refinement, then the
// mapping of each pixel to its nearest palette entry. Includes Quantise.h only.
#include "Quantise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The 20 colours a palette display keeps for itself, at 0..9 and 246..255.
constexpr uint32_t Reserved[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                   0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
                                   0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                   0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Six bits a channel give 64 levels, so the histogram has 64 * 64 * 64 = 262144 bins, each four
// colour values wide along every axis.
constexpr int Bits = 6;
constexpr int Levels = 1 << Bits;

// W is the summed pixel weight, R, G and B are weighted sums of the full 8-bit values, and RR, GG
// and BB sums of their squares. Means and errors can thus be worked out for any set of bins
// without going back to the pixels, and R / W is the true mean rather than the middle of the bin.
struct Bin {
    double W = 0, R = 0, G = 0, B = 0, RR = 0, GG = 0, BB = 0;
};

// Bins holds indices into the histogram, and each index belongs to one box only. Sse caches BoxSse
// of that list, so it must be set again whenever the list changes.
struct Box {
    std::vector<int> Bins;
    double Sse = 0;
};

double Channel(const Bin& b, int axis) {
    return axis == 0 ? b.R : axis == 1 ? b.G : b.B;
}

// Perceptual weights: green matters most, blue least.
constexpr double WR = 3, WG = 4, WB = 2;

// Weighted squared error around the mean, from the sums alone: the sum of squares less the squared
// sum over the weight. Two pixels of weight 1 with reds 10 and 20 give 500 - 30 * 30 / 2 = 50,
// times WR = 150.
double BoxSse(const std::vector<Bin>& bins, const std::vector<int>& list) {
    double w = 0, r = 0, g = 0, b = 0, rr = 0, gg = 0, bb = 0;
    for (int i : list) {
        const Bin& x = bins[i];
        w += x.W, r += x.R, g += x.G, b += x.B, rr += x.RR, gg += x.GG, bb += x.BB;
    }
    if (w <= 0)
        return 0;
    return WR * (rr - r * r / w) + WG * (gg - g * g / w) + WB * (bb - b * b / w);
}

// Splits along the axis of widest weighted spread, at the cut that leaves the least error.
bool Split(const std::vector<Bin>& bins, Box& box, Box& other) {
    if (box.Bins.size() < 2)
        return false;
    int best_axis = 0;
    double best_spread = -1;
    for (int axis = 0; axis < 3; ++axis) {
        double w = 0, s = 0, ss = 0;
        for (int i : box.Bins) {
            const Bin& x = bins[i];
            // Dividing by W relies on box lists holding only bins with W > 0, as QuantiseAll fills
            // them.
            double c = Channel(x, axis) / x.W;
            w += x.W, s += x.W * c, ss += x.W * c * c;
        }
        double spread = (ss - s * s / w) * (axis == 0 ? WR : axis == 1 ? WG : WB);
        if (spread > best_spread)
            best_spread = spread, best_axis = axis;
    }
    std::sort(box.Bins.begin(), box.Bins.end(), [&](int a, int b) {
        return Channel(bins[a], best_axis) / bins[a].W < Channel(bins[b], best_axis) / bins[b].W;
    });
    size_t n = box.Bins.size();
    // Prefix sums: entry k covers the first k sorted bins, so both halves of any cut come from a
    // few subtractions instead of a new pass over the bins.
    std::vector<double> pw(n + 1), ps(n + 1), pss(n + 1);
    for (size_t k = 0; k < n; ++k) {
        const Bin& x = bins[box.Bins[k]];
        double c = Channel(x, best_axis) / x.W;
        pw[k + 1] = pw[k] + x.W, ps[k + 1] = ps[k] + x.W * c, pss[k + 1] = pss[k] + x.W * c * c;
    }
    size_t cut = 1;
    double best = 1e300;
    // The cut runs from 1 to n - 1, which leaves at least one bin on each side. With equal weights
    // at 0, 2 and 10, cutting after the first leaves an error of 0 + 32 and after the second 2 +
    // 0, so the second wins. The axis weight is left out, as a common factor does not change which
    // cut is best.
    for (size_t k = 1; k < n; ++k) {
        double lw = pw[k], rw = pw[n] - pw[k];
        double l = pss[k] - ps[k] * ps[k] / lw;
        double rs = ps[n] - ps[k];
        double r = (pss[n] - pss[k]) - rs * rs / rw;
        if (l + r < best)
            best = l + r, cut = k;
    }
    // The tail must be copied out before the resize drops it.
    other.Bins.assign(box.Bins.begin() + cut, box.Bins.end());
    box.Bins.resize(cut);
    box.Sse = BoxSse(bins, box.Bins);
    other.Sse = BoxSse(bins, other.Bins);
    return true;
}

double Dist(double r, double g, double b, const Palette& p, int i) {
    double dr = r - p.R[i], dg = g - p.G[i], db = b - p.B[i];
    return WR * dr * dr + WG * dg * dg + WB * db * db;
}

// Searches the art entries only, so no pixel is ever mapped to a reserved colour or to the key. On
// a tie the lower index wins.
int Nearest(double r, double g, double b, const Palette& p) {
    int best = FirstArtIndex;
    double bd = 1e300;
    for (int i = FirstArtIndex; i <= LastArtIndex; ++i) {
        double d = Dist(r, g, b, p, i);
        if (d < bd)
            bd = d, best = i;
    }
    return best;
}

// 4 x 4 ordered dither, values centred on 0, in palette-step units.
constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

} // namespace

uint32_t PaletteRgb(const Palette& p, int i) {
    return (uint32_t(p.R[i]) << 16) | (uint32_t(p.G[i]) << 8) | p.B[i];
}

std::vector<uint8_t> ReduceToPalette(const Palette& p, const ArtImage& img, PaletteCache& cache) {
    // The dither can push a channel below 0 or above 255; without the clamp it would spill into
    // its neighbours in the packed key.
    auto map = [&](int r, int g, int b) {
        r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
        uint32_t key = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
        uint8_t n = uint8_t(Nearest(r, g, b, p));
        cache.emplace(key, n);
        return n;
    };
    std::vector<uint8_t> out(img.Rgb.size());
    for (int y = 0; y < img.H; ++y) {
        // The bands crossing this row are gathered once, so the inner loop need only test left and
        // right. Where bands overlap the last one in the list decides, and outside them the offset
        // is 0.
        std::vector<const ArtImage::Band*> row;
        for (const ArtImage::Band& band : img.Bands)
            if (y >= band.Top && y < band.Bottom)
                row.push_back(&band);
        for (int x = 0; x < img.W; ++x) {
            int dx = 0, dy = 0;
            for (const ArtImage::Band* band : row)
                if (x >= band->Left && x < band->Right)
                    dx = band->DX, dy = band->DY;
            size_t k = size_t(y) * img.W + x;
            if (img.Key[k]) {
                out[k] = KeyIndex;
                continue;
            }
            uint32_t c = img.Rgb[k];
            int d = 0;
            // The offsets shift the pattern to its scene position, and "& 3" keeps the index in
            // 0..3 even for a negative sum. The division drops the fraction: 0 gives -2, 15 gives
            // 2, and 5 to 9 give 0. All three channels move by the same amount.
            if (img.Dither)
                d = (Bayer[(y + dy) & 3][(x + dx) & 3] - 7) / 3; // about -2..+2
            out[k] = map(int((c >> 16) & 255) + d, int((c >> 8) & 255) + d, int(c & 255) + d);
        }
    }
    return out;
}

Quantised QuantiseAll(const std::vector<ArtImage>& images) {
    std::vector<Bin> bins(Levels * Levels * Levels);
    for (const ArtImage& img : images) {
        double w = img.Weight;
        for (size_t k = 0; k < img.Rgb.size(); ++k) {
            if (img.Key[k])
                continue;
            uint32_t c = img.Rgb[k];
            double r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            // The top six bits of each channel are packed into one index: (200, 100, 50) becomes
            // levels 50, 25 and 12, so bin 50 * 4096 + 25 * 64 + 12 = 206412.
            int idx = ((int(r) >> (8 - Bits)) << (2 * Bits)) | ((int(g) >> (8 - Bits)) << Bits) |
                      (int(b) >> (8 - Bits));
            Bin& x = bins[idx];
            x.W += w, x.R += w * r, x.G += w * g, x.B += w * b;
            x.RR += w * r * r, x.GG += w * g * g, x.BB += w * b * b;
        }
    }
    std::vector<Box> boxes(1);
    for (int i = 0; i < int(bins.size()); ++i)
        if (bins[i].W > 0)
            boxes[0].Bins.push_back(i);
    boxes[0].Sse = BoxSse(bins, boxes[0].Bins);
    const int wanted = LastArtIndex - FirstArtIndex + 1;
    while (int(boxes.size()) < wanted) {
        // The box with the largest error is split first, so entries go where the colours are
        // served worst. The iterator is fetched anew each round because push_back may move the
        // boxes.
        auto it = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.Sse < b.Sse; });
        if (it->Sse <= 0)
            break;
        Box other;
        if (!Split(bins, *it, other))
            break;
        boxes.push_back(std::move(other));
    }

    Quantised q;
    Palette& p = q.Pal;
    for (int i = 0; i < 256; ++i)
        p.R[i] = p.G[i] = p.B[i] = 0;
    for (int i = 0; i < 10; ++i) {
        p.R[i] = Reserved[i] >> 16, p.G[i] = (Reserved[i] >> 8) & 255, p.B[i] = Reserved[i] & 255;
        uint32_t hi = Reserved[10 + i];
        p.R[246 + i] = hi >> 16, p.G[246 + i] = (hi >> 8) & 255, p.B[246 + i] = hi & 255;
    }
    p.R[KeyIndex] = 255, p.G[KeyIndex] = 0, p.B[KeyIndex] = 255;

    // Start from the box centres, then let each entry move to the mean of the bins nearest it.
    std::vector<std::array<double, 3>> centre(wanted, {0, 0, 0});
    // When splitting stopped early there are fewer boxes than entries, and the spare entries start
    // as black.
    for (int k = 0; k < wanted; ++k) {
        double w = 0, r = 0, g = 0, b = 0;
        if (k < int(boxes.size()))
            for (int i : boxes[k].Bins)
                w += bins[i].W, r += bins[i].R, g += bins[i].G, b += bins[i].B;
        centre[k] =
            w > 0 ? std::array<double, 3>{r / w, g / w, b / w} : std::array<double, 3>{0, 0, 0};
    }
    std::vector<int> used;
    for (int i = 0; i < int(bins.size()); ++i)
        if (bins[i].W > 0)
            used.push_back(i);
    // Centres keep their fractions between passes, while Nearest works on the rounded bytes that
    // end up in the palette.
    auto store = [&] {
        for (int k = 0; k < wanted; ++k) {
            p.R[FirstArtIndex + k] = uint8_t(std::clamp(std::lround(centre[k][0]), 0L, 255L));
            p.G[FirstArtIndex + k] = uint8_t(std::clamp(std::lround(centre[k][1]), 0L, 255L));
            p.B[FirstArtIndex + k] = uint8_t(std::clamp(std::lround(centre[k][2]), 0L, 255L));
        }
    };
    store();
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<std::array<double, 4>> acc(wanted, {0, 0, 0, 0});
        for (int i : used) {
            const Bin& x = bins[i];
            int n = Nearest(x.R / x.W, x.G / x.W, x.B / x.W, p) - FirstArtIndex;
            acc[n][0] += x.R, acc[n][1] += x.G, acc[n][2] += x.B, acc[n][3] += x.W;
        }
        // An entry that attracted no bin keeps its old centre, which also avoids dividing by zero.
        for (int k = 0; k < wanted; ++k)
            if (acc[k][3] > 0)
                centre[k] = {acc[k][0] / acc[k][3], acc[k][1] / acc[k][3], acc[k][2] / acc[k][3]};
        store();
    }

    PaletteCache cache;
    for (const ArtImage& img : images)
        q.Pixels.push_back(ReduceToPalette(p, img, cache));
    return q;
}
