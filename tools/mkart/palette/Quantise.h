// The shared palette of the library and the reduction of every image to it: a weighted median
// cut of our own over all images at once, refined by a few averaging passes, with an ordered
// dither anchored in scene coordinates. Includes Art.h only.
#pragma once

#include <unordered_map>

#include "../Art.h"

constexpr int KeyIndex = 10;      // every transparent pixel of every image
constexpr int FirstArtIndex = 11; // art colours: 11..245
constexpr int LastArtIndex = 245;

struct Palette {
    uint8_t R[256], G[256], B[256];
};

struct Quantised {
    Palette Pal;
    std::vector<std::vector<uint8_t>> Pixels; // per image, top row first, W per row
};

Quantised QuantiseAll(const std::vector<ArtImage>& images);
// The palette index found for each colour (0xRRGGBB) so far; it holds for one palette only, and
// the images reduced to that palette share one, since each colour not in it costs a search.
using PaletteCache = std::unordered_map<uint32_t, uint8_t>;
// One image in a palette made by QuantiseAll, dithered as QuantiseAll dithers it.
std::vector<uint8_t> ReduceToPalette(const Palette& p, const ArtImage& img, PaletteCache& cache);
uint32_t PaletteRgb(const Palette& p, int index);
