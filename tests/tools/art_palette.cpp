// The shared palette of the image library: the reserved colours at both ends, the key only for
// transparent pixels, art only in its own range, and exact colours when there are few enough.
#include <gtest/gtest.h>

#include <set>

#include "palette/Quantise.h"

namespace {

ArtImage Swatches(int count, bool transparent) {
    ArtImage img("swatch", count, 2, transparent);
    img.Dither = false;
    for (int i = 0; i < count; ++i) {
        // Colours far enough apart to fall in different cells of the colour histogram.
        img.At(i, 0) = uint32_t((i * 37 % 32) * 8) << 16 | uint32_t((i * 11 % 32) * 8) << 8 |
                       uint32_t((i / 32) * 40 + 4);
        img.At(i, 1) = img.At(i, 0);
        img.KeyAt(i, 1) = transparent && i % 3 == 0;
    }
    return img;
}

} // namespace

TEST(ArtPalette, ReservedColoursKeyAndArtRangeAreKept) {
    std::vector<ArtImage> images = {Swatches(200, true), Swatches(60, false)};
    Quantised q = QuantiseAll(images);
    EXPECT_EQ(PaletteRgb(q.Pal, 0), 0x000000u);
    EXPECT_EQ(PaletteRgb(q.Pal, 7), 0xC0C0C0u);
    EXPECT_EQ(PaletteRgb(q.Pal, 246), 0xFFFBF0u);
    EXPECT_EQ(PaletteRgb(q.Pal, 255), 0xFFFFFFu);
    for (size_t k = 0; k < images.size(); ++k)
        for (size_t p = 0; p < images[k].Rgb.size(); ++p) {
            int idx = q.Pixels[k][p];
            if (images[k].Key[p])
                EXPECT_EQ(idx, KeyIndex);
            else
                EXPECT_TRUE(idx >= FirstArtIndex && idx <= LastArtIndex) << idx;
        }
}

TEST(ArtPalette, FewColoursComeThroughExactly) {
    std::vector<ArtImage> images = {Swatches(200, false)};
    Quantised q = QuantiseAll(images);
    std::set<int> used;
    for (size_t p = 0; p < images[0].Rgb.size(); ++p) {
        EXPECT_EQ(PaletteRgb(q.Pal, q.Pixels[0][p]), images[0].Rgb[p]) << "pixel " << p;
        used.insert(q.Pixels[0][p]);
    }
    EXPECT_EQ(used.size(), 200u);
}
