// The page: an aged parchment sheet with a deckled edge, mottled and darkened toward its rim;
// everything outside its shape is the key, pixel (0, 0) included. Includes Art.h only.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

// How far inside the image the sheet's edge lies at position t (0..1) along one side.
double EdgeInset(double t, uint32_t seed) {
    return 16 + 5 * ValueNoise(t * 900, 0, 60, seed) + 3 * ValueNoise(t * 900, 0, 11, seed + 1);
}

} // namespace

ArtImage MakeParchment() {
    ArtImage img("parchmnt", 640, 480, false);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            double l = EdgeInset(y / 480.0, 11), r = EdgeInset(y / 480.0, 23);
            double t = EdgeInset(x / 640.0, 37), b = EdgeInset(x / 640.0, 51);
            // Rounded corners: the insets grow near each corner.
            double cx = std::min(x - l, 639 - r - x), cy = std::min(y - t, 479 - b - y);
            bool inside = cx >= 0 && cy >= 0;
            double corner = 14;
            if (inside && cx < corner && cy < corner)
                inside = std::hypot(corner - cx, corner - cy) <= corner;
            if (!inside) {
                img.KeyAt(x, y) = 1;
                continue;
            }
            double edge = std::min(cx, cy);
            double n = ValueNoise(x, y, 40, 3) * 0.55 + ValueNoise(x, y, 9, 4) * 0.3 +
                       ValueNoise(x, y, 2.5, 5) * 0.15;
            Rgb base = Mix(Hex(0xE2CC98), Hex(0xF2E4BE), n);
            // Darker, browner toward the rim, as old paper ages from its edges.
            double rim = std::exp(-edge / 22);
            base = Mix(base, Hex(0xA87A42), rim * 0.75);
            if (edge < 1.5)
                base = Mix(base, Hex(0x7A5028), 0.6);
            // A few faint stains.
            double stain = ValueNoise(x, y, 90, 9);
            if (stain > 0.72)
                base = Mix(base, Hex(0xC8A468), (stain - 0.72) * 1.2);
            // A faded double rule in red ink round the writing area, clear of its edge.
            double bx = std::min(std::abs(x - 31.0), std::abs(x - 608.0));
            double by = std::min(std::abs(y - 31.0), std::abs(y - 448.0));
            bool onX = (x >= 31 && x <= 608) && by < 0.8, onY = (y >= 31 && y <= 448) && bx < 0.8;
            double bx2 = std::min(std::abs(x - 34.0), std::abs(x - 605.0));
            double by2 = std::min(std::abs(y - 34.0), std::abs(y - 445.0));
            bool onX2 = (x >= 34 && x <= 605) && by2 < 0.5,
                 onY2 = (y >= 34 && y <= 445) && bx2 < 0.5;
            if (onX || onY)
                base = Mix(base, Hex(0x8E2A1E), 0.55);
            else if (onX2 || onY2)
                base = Mix(base, Hex(0xA8842E), 0.45);
            img.At(x, y) = (uint32_t(base.R * 255 + 0.5) << 16) |
                           (uint32_t(base.G * 255 + 0.5) << 8) | uint32_t(base.B * 255 + 0.5);
        }
    return img;
}
