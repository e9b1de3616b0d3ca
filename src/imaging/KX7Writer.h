// A small image library writer for the data tools and the tests: the file header, the
// palette and one record per image, plus helpers between top-down pixels and images. The
// saver itself never writes a library. Includes KX7Image.h and the standard library.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/KX7Image.h"

class TStream;

class TKX7Writer {
public:
    // 256 entries of blue, green, red, reserved.
    std::array<uint8_t, KX7PaletteBytes> Palette{};

    void SetColor(uint8_t Index, uint8_t Red, uint8_t Green, uint8_t Blue);
    // Appends the image's record as the image holds it now: coded segments (an image made by
    // Init with a stream, Kind 1) or plain rows (Kind 2). Images that need more segments than
    // the file can count are refused with KX7Exception.
    void AddImage(TKX7Image& Image);
    // The whole file.
    std::vector<uint8_t> Bytes() const;
    void SaveToStream(TStream& Stream) const;
    void SaveToFile(const String& FileName) const;

    static std::vector<uint8_t> RecordBytes(TKX7Image& Image);

private:
    std::vector<std::vector<uint8_t>> records_;
};

// The stored rows of a picture given top-down, Width pixels per row: bottom row first, each
// row padded with zeros to the stride.
std::vector<uint8_t> StoredRows(uint16_t Width, uint16_t Height, const uint8_t* TopDown);
// Init with a stream of the picture's stored rows: an image of coded segments (Kind 1).
void EncodeImage(TKX7Image& Image, const TKX7Name& Name, uint16_t Width, uint16_t Height,
                 const uint8_t* TopDown);
// Init without a stream, then the picture's pixels written into the plain segments (Kind 2).
void MakePlainImage(TKX7Image& Image, const TKX7Name& Name, uint16_t Width, uint16_t Height,
                    const uint8_t* TopDown);
// The picture's pixels, top-down, Width per row, read through the segments' locks (which
// load segments that are not loaded); the segments are unlocked again.
std::vector<uint8_t> ImagePixels(TKX7Image& Image);
