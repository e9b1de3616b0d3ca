// The shared palette of the library and the reduction of every image to it: a weighted median
// cut of our own over all images at once, refined by a few averaging passes, with an ordered
// dither anchored in scene coordinates. Includes Art.h only.
#pragma once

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
// One image in a palette made by QuantiseAll, dithered as QuantiseAll dithers it.
std::vector<uint8_t> ReduceToPalette(const Palette& p, const ArtImage& img);
uint32_t PaletteRgb(const Palette& p, int index);
