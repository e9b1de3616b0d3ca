// The trivia file's format as both its reader and its writer must see it: record limits, the
// continuation mark, the header columns and the block scrambling with its two fixed parameters.
// Includes only the standard library, so the data tools can share it without the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Fixed parameters of the scrambling; changing either makes every existing data file unreadable.
constexpr size_t ObfMinBlockCount = 4;
constexpr size_t ObfMaxBlockSize = 16384;
static_assert(ObfMinBlockCount >= 2 && ObfMaxBlockSize < 65536);

// A record is one length byte and that many text bytes; 255 is never a length.
constexpr size_t ObfMaxRecordLength = 254;
constexpr uint8_t ObfReservedLength = 255;
// A record that begins with this mark continues the line before, the mark standing for a space.
constexpr char ObfContinuationMark = '+';
// The page count is held in 8 bits: two lines per page.
constexpr size_t ObfMaxPages = 255;
// 255 pages of the longest lines stay far below this; a larger file is no trivia file.
constexpr size_t ObfMaxFileSize = size_t{1} << 20;

// One fixed-width decimal column of a page's header line. The stored field is the clamped
// value minus Offset.
struct TObfHeaderColumn {
    const char* Name;
    int First; // 1-based first column
    int Width;
    int Default;
    int Low;
    int High;
    int Offset;
};

// In the order the columns stand on the line; the header is exactly 22 characters.
enum TObfHeaderField {
    hfFontSet,
    hfLineSpacing,
    hfSideMargin,
    hfTopMargin,
    hfShift,
    hfOrnament,
    hfOrnamentX,
    hfOrnamentY,
    hfCount
};
constexpr std::array<TObfHeaderColumn, hfCount> ObfHeaderColumns{{
    {"FontSet", 1, 2, 1, 1, 3, 0},
    {"LineSpacing", 3, 2, 0, 0, 24, 0},
    {"SideMargin", 5, 3, 20, 10, 200, 0},
    {"TopMargin", 8, 3, 30, 10, 200, 0},
    {"Shift", 11, 3, 128, 0, 255, 128},
    {"Ornament", 14, 3, 0, 0, 47, 0},
    {"OrnamentX", 17, 3, 600, 0, 740, 100},
    {"OrnamentY", 20, 3, 120, 0, 580, 100},
}};
constexpr int ObfHeaderLength = 22;

// Smallest block count, not below the minimum, whose blocks stay within the maximum size.
constexpr size_t ObfBlockCount(size_t size) {
    const size_t n = size / (ObfMaxBlockSize + 1) + 1;
    return n < ObfMinBlockCount ? ObfMinBlockCount : n;
}

// Whether data of this size is scrambled at all: an empty buffer, or one that does not split
// into equal blocks, is stored plain.
constexpr bool ObfIsScrambled(size_t size) {
    return size != 0 && size % ObfBlockCount(size) == 0;
}

// The reader's step: the last block folds in the first, then each block from the second last
// down folds in its already restored successor.
inline void ObfUnscramble(uint8_t* data, size_t size) {
    if (!ObfIsScrambled(size))
        return;
    const size_t n = ObfBlockCount(size);
    const size_t len = size / n;
    auto block = [&](size_t k) { return data + k * len; };
    for (size_t i = 0; i < len; ++i)
        block(n - 1)[i] ^= block(0)[i];
    for (size_t k = n - 1; k-- > 0;)
        for (size_t i = 0; i < len; ++i)
            block(k)[i] ^= block(k + 1)[i];
}

// The writer's step: the reader's steps inverted, in the reverse order.
inline void ObfScramble(uint8_t* data, size_t size) {
    if (!ObfIsScrambled(size))
        return;
    const size_t n = ObfBlockCount(size);
    const size_t len = size / n;
    auto block = [&](size_t k) { return data + k * len; };
    for (size_t k = 0; k + 1 < n; ++k)
        for (size_t i = 0; i < len; ++i)
            block(k)[i] ^= block(k + 1)[i];
    for (size_t i = 0; i < len; ++i)
        block(n - 1)[i] ^= block(0)[i];
}

// Records laid out one after another, each its length byte and its bytes, unscrambled. A record
// longer than ObfMaxRecordLength is the caller's fault; its length byte keeps the low 8 bits.
inline std::string ObfRecords(const std::vector<std::string>& Records) {
    std::string out;
    for (const std::string& r : Records) {
        out.push_back(static_cast<char>(r.size()));
        out += r;
    }
    return out;
}

// Empty records are dropped by the reader, so a writer pads its records with zero bytes until
// the size splits into equal blocks and the file really is scrambled.
inline void ObfPadForScrambling(std::vector<uint8_t>& data) {
    while (!ObfIsScrambled(data.size()))
        data.push_back(0);
}
