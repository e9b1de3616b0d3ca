// A picture read from a PNG file, and the measures xshot takes of an area of it.
// Includes the standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int W = 0, H = 0;
    std::vector<uint32_t> Px; // 0xAARRGGBB, top row first; alpha 0 marks a pixel left out
};

// False when the file is missing or not a PNG.
bool ReadPicture(const std::string& Path, Picture& Out);

struct Area {
    int X = 0, Y = 0, W = 0, H = 0;
};

// The area cut to the picture; false when nothing of it is left.
bool ClipArea(const Picture& P, Area& A);
// Pixels of the area no brighter than Max in every channel.
long CountDark(const Picture& P, Area A, uint32_t Max);
// Pixels of the area whose colour occurs anywhere in Ref (its left-out pixels aside).
long CountColoursOf(const Picture& P, Area A, const Picture& Ref);
// Pixels of the area that differ from Other at the same place (Other's own area at OX, OY);
// pixels that Other leaves out are passed over.
long CountDifferent(const Picture& P, Area A, const Picture& Other, int OX, int OY);
