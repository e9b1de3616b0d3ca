// The fixed numbers that tie the program to its image library: sprite rectangles and positions
// of the scene, frame strips, ornament cells and the metric tables of the page fonts. The saver
// and the tools that draw the library both read them from here. Includes only Types.h.
#pragma once

#include <cstdint>

#include "platform/system/Types.h"

// ---- Bitmap font metrics ----

struct TKX7Glyph {
    uint16_t X = 0;    // first ink column within the glyph's image row
    uint8_t Width = 0; // ink width in pixels
};

constexpr int KX7GlyphSlots = 192;
constexpr int KX7GlyphsPerRow = 32;
constexpr int KX7GlyphRows = KX7GlyphSlots / KX7GlyphsPerRow;

struct TKX7FontMetrics {
    int32_t CellHeight = 0;
    int32_t RowPitch = 0;
    int32_t ThirdMetric = 0; // carried with the table; the drawing code never reads it
    TKX7Glyph Glyphs[KX7GlyphSlots] = {};
    const void* Extra = nullptr; // always nil
};

// The cells of a glyph row lie side by side from column 0, each its ink width plus one
// background column either side, so every X follows from the widths before it in its row.
constexpr TKX7FontMetrics MakeFontMetrics(int32_t CellHeight, int32_t RowPitch, int32_t ThirdMetric,
                                          const uint8_t (&Widths)[KX7GlyphSlots]) {
    TKX7FontMetrics m;
    m.CellHeight = CellHeight;
    m.RowPitch = RowPitch;
    m.ThirdMetric = ThirdMetric;
    int x = 1;
    for (int s = 0; s < KX7GlyphSlots; ++s) {
        if (s % KX7GlyphsPerRow == 0)
            x = 1;
        m.Glyphs[s].X = static_cast<uint16_t>(x);
        m.Glyphs[s].Width = Widths[s];
        x += Widths[s] + 2;
    }
    return m;
}

// Columns a glyph row of cells takes (its last cell's right edge).
constexpr int FontRowWidth(const TKX7FontMetrics& m, int Row) {
    const TKX7Glyph& g = m.Glyphs[Row * KX7GlyphsPerRow + KX7GlyphsPerRow - 1];
    return g.X + g.Width + 1;
}

namespace ArtTablesDetail {
// Widths in character order: 32-127, then 160-255.
inline constexpr uint8_t Widths15[KX7GlyphSlots] = {
    4,  4,  7,  11, 10, 17, 16, 4,  5,  5,  8,  11, 5,  7,  4,  8,  10, 10, 10, 10, 10, 10, 10, 10,
    10, 10, 4,  5,  10, 12, 11, 9,  16, 17, 15, 14, 17, 14, 13, 15, 19, 8,  9,  18, 15, 21, 18, 16,
    13, 17, 14, 10, 15, 16, 15, 24, 15, 15, 15, 6,  8,  5,  14, 11, 6,  8,  11, 9,  11, 9,  7,  10,
    11, 6,  6,  10, 6,  18, 11, 11, 11, 11, 7,  6,  6,  10, 8,  14, 9,  8,  8,  6,  10, 6,  12, 10,
    6,  4,  9,  13, 10, 10, 5,  12, 8,  17, 8,  8,  11, 7,  17, 8,  7,  13, 6,  6,  4,  10, 11, 6,
    6,  5,  7,  7,  14, 15, 15, 8,  17, 16, 16, 16, 16, 16, 16, 14, 12, 12, 12, 12, 8,  8,  8,  8,
    16, 16, 16, 16, 16, 16, 16, 10, 16, 16, 16, 16, 16, 15, 13, 10, 8,  8,  8,  8,  8,  8,  14, 9,
    9,  9,  9,  9,  6,  6,  6,  6,  11, 11, 11, 11, 11, 11, 11, 10, 11, 10, 10, 10, 10, 8,  11, 8};
inline constexpr uint8_t Widths16[KX7GlyphSlots] = {
    7,  8,  10, 17, 16, 23, 20, 4,  7,  6,  10, 16, 6,  9,  5,  12, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 7,  7,  16, 15, 16, 13, 24, 21, 14, 22, 20, 14, 13, 24, 17, 6,  12, 17, 12, 25, 20, 24,
    15, 24, 15, 13, 12, 17, 21, 27, 18, 16, 12, 7,  17, 7,  18, 19, 9,  19, 19, 17, 19, 17, 8,  19,
    18, 8,  7,  15, 6,  28, 18, 17, 19, 19, 9,  9,  8,  17, 17, 27, 15, 16, 14, 8,  6,  8,  15, 13,
    11, 6,  15, 16, 16, 16, 6,  14, 13, 25, 11, 13, 16, 11, 25, 20, 11, 18, 10, 9,  7,  16, 15, 6,
    5,  6,  10, 13, 25, 24, 24, 14, 21, 21, 21, 21, 21, 21, 21, 22, 14, 14, 14, 14, 23, 20, 24, 24,
    24, 24, 24, 14, 24, 17, 17, 17, 17, 16, 15, 15, 19, 16, 17, 16, 19, 19, 19, 19, 19, 19, 33, 17,
    17, 17, 17, 17, 11, 9,  11, 11, 17, 18, 17, 17, 17, 17, 17, 15, 17, 17, 17, 17, 17, 16, 19, 16};
inline constexpr uint8_t Widths17[KX7GlyphSlots] = {
    9,  7,  12, 21, 13, 27, 22, 8,  9,  9,  11, 19, 7,  13, 7,  14, 18, 8,  13, 14, 16, 13, 15, 12,
    13, 15, 7,  7,  19, 19, 19, 11, 29, 22, 16, 18, 20, 16, 14, 19, 21, 12, 12, 22, 17, 26, 25, 22,
    17, 32, 23, 13, 20, 22, 22, 28, 23, 24, 17, 9,  15, 9,  16, 19, 8,  13, 17, 14, 18, 15, 11, 20,
    18, 9,  9,  17, 9,  28, 18, 16, 18, 18, 13, 11, 9,  18, 17, 22, 16, 18, 13, 11, 7,  11, 19, 15,
    11, 7,  14, 15, 17, 24, 9,  15, 13, 28, 11, 16, 21, 13, 28, 21, 12, 19, 10, 8,  8,  13, 15, 7,
    8,  6,  13, 16, 21, 22, 22, 9,  22, 22, 22, 22, 22, 22, 22, 19, 16, 16, 16, 16, 10, 10, 10, 10,
    21, 25, 22, 22, 22, 22, 22, 17, 11, 22, 22, 22, 22, 24, 17, 17, 13, 13, 13, 13, 13, 13, 22, 15,
    15, 15, 15, 15, 9,  9,  9,  9,  16, 17, 16, 16, 16, 16, 16, 19, 16, 18, 18, 18, 18, 18, 18, 18};
} // namespace ArtTablesDetail

// The page fonts' tables, registered under 15, 16 and 17 (the first two characters of the
// names of their glyph images).
inline constexpr TKX7FontMetrics FontMetrics15 =
    MakeFontMetrics(28, 28, 22, ArtTablesDetail::Widths15);
inline constexpr TKX7FontMetrics FontMetrics16 =
    MakeFontMetrics(38, 39, 32, ArtTablesDetail::Widths16);
inline constexpr TKX7FontMetrics FontMetrics17 =
    MakeFontMetrics(40, 40, 27, ArtTablesDetail::Widths17);

// ---- Scene sprites in "desk_gfx" (scene coordinates for the positions) ----

constexpr int CakePieceCount = 6;
inline constexpr TRect CakeRects[CakePieceCount] = {{140, 241, 209, 261}, {0, 114, 118, 176},
                                                    {118, 114, 233, 172}, {98, 235, 140, 264},
                                                    {0, 176, 80, 232},    {80, 176, 151, 235}};
inline constexpr TPoint CakePositions[CakePieceCount] = {{347, 359}, {347, 317}, {327, 323},
                                                         {388, 358}, {314, 340}, {365, 345}};

// Indexed by the desk item state 1..3; state 0 draws nothing.
constexpr int DeskItemStateCount = 4;
inline constexpr TRect DeskItemRects[DeskItemStateCount] = {
    {0, 0, 0, 0}, {0, 0, 111, 114}, {111, 0, 224, 114}, {224, 0, 337, 114}};
inline constexpr TPoint DeskItemPositions[DeskItemStateCount] = {
    {0, 0}, {493, 321}, {504, 324}, {513, 326}};

// Indexed by the mouse frame 0..12; frame 0 is empty, the mouse hidden in its hole.
constexpr int MouseFrameCount = 13;
inline constexpr TRect MouseRects[MouseFrameCount] = {
    {0, 0, 0, 0},         {233, 114, 251, 134}, {251, 114, 273, 134}, {273, 114, 297, 134},
    {297, 114, 321, 134}, {213, 206, 266, 237}, {266, 206, 319, 237}, {0, 232, 49, 266},
    {49, 235, 98, 268},   {233, 134, 281, 203}, {281, 134, 338, 206}, {151, 172, 215, 206},
    {151, 206, 213, 241}};
inline constexpr TPoint MousePositions[MouseFrameCount] = {
    {0, 0},     {183, 323}, {186, 323}, {186, 323}, {186, 323}, {464, 386}, {464, 386},
    {241, 422}, {242, 422}, {527, 363}, {527, 362}, {422, 347}, {424, 345}};

// ---- Frame strips: frame k of each, all drawn at one position ----

constexpr int FireFrames = 5;
constexpr int FireFrameWidth = 54;
constexpr int FireFrameHeight = 84;
// The strip starts one frame down: its first 84 rows are never shown.
inline constexpr TRect FireRects[FireFrames] = {
    {0, 84, 54, 168}, {0, 168, 54, 252}, {0, 252, 54, 336}, {0, 336, 54, 420}, {0, 420, 54, 504}};
inline constexpr TPoint FirePosition = {232, 252};

constexpr int PendulumFrames = 5;
constexpr int PendulumFrameWidth = 34;
constexpr int PendulumFrameHeight = 193;
inline constexpr TRect PendulumRects[PendulumFrames] = {
    {0, 0, 34, 193}, {0, 193, 34, 386}, {0, 386, 34, 579}, {0, 579, 34, 772}, {0, 772, 34, 965}};
inline constexpr TPoint PendulumPosition = {63, 149};

constexpr int CandleFrames = 3;
constexpr int CandleFrameWidth = 188;
constexpr int CandleFrameHeight = 120;
inline constexpr TRect CandleRects[CandleFrames] = {
    {0, 0, 188, 120}, {0, 120, 188, 240}, {0, 240, 188, 360}};
inline constexpr TPoint CandlePosition = {64, 0};

constexpr int EmbersFrames = 3;
constexpr int EmbersFrameWidth = 83;
constexpr int EmbersFrameHeight = 44;
inline constexpr TRect EmbersRects[EmbersFrames] = {
    {0, 0, 83, 44}, {0, 44, 83, 88}, {0, 88, 83, 132}};
inline constexpr TPoint EmbersPosition = {220, 297};

constexpr int NoticeCount = 4;
constexpr int NoticeWidth = 105;
constexpr int NoticeHeight = 154;
inline constexpr TRect NoticeRects[NoticeCount] = {
    {0, 0, 105, 154}, {0, 154, 105, 308}, {0, 308, 105, 462}, {0, 462, 105, 616}};
// The notice's top-right corner; its drop shadow falls 6 pixels right and down.
inline constexpr TPoint NoticeAnchor = {628, 13};
constexpr int NoticeShadow = 6;

// ---- Clock faces: one cell per minute in each "clocksNN" image ----

constexpr int ClockFaceWidth = 50;
constexpr int ClockFaceHeight = 48;
constexpr TRect ClockFaceRect(int Minute) {
    return TRect{Minute / 10 * ClockFaceWidth, Minute % 10 * ClockFaceHeight,
                 Minute / 10 * ClockFaceWidth + ClockFaceWidth,
                 Minute % 10 * ClockFaceHeight + ClockFaceHeight};
}
inline constexpr TPoint ClockPosition = {59, 72};

// ---- The string of lights on the tree ----

constexpr int LightCount = 76;
constexpr int LightLevels = 4;
constexpr int LightCellSize = 19;
constexpr TRect LightRect(int Light, int Level) {
    return TRect{LightCellSize * Level, LightCellSize * Light,
                 LightCellSize * Level + LightCellSize, LightCellSize * Light + LightCellSize};
}
inline constexpr TPoint LightsOrigin = {331, 47};
// Relative to LightsOrigin, in the order the lights are numbered (not a geometric order).
inline constexpr TPoint LightOffsets[LightCount] = {
    {96, 0},    {90, 24},   {115, 15},  {79, 15},   {100, 13},  {120, 30},  {61, 35},   {82, 48},
    {109, 47},  {72, 40},   {98, 43},   {78, 90},   {105, 71},  {72, 73},   {93, 82},   {136, 75},
    {129, 59},  {131, 89},  {57, 103},  {39, 104},  {65, 111},  {43, 131},  {27, 124},  {145, 132},
    {138, 112}, {147, 124}, {72, 153},  {82, 138},  {59, 166},  {80, 151},  {135, 161}, {148, 155},
    {11, 179},  {11, 198},  {21, 164},  {28, 198},  {86, 174},  {104, 170}, {149, 194}, {156, 224},
    {151, 179}, {147, 208}, {87, 212},  {90, 230},  {75, 225},  {0, 230},   {19, 225},  {13, 240},
    {32, 233},  {140, 253}, {165, 263}, {152, 255}, {22, 282},  {71, 282},  {102, 280}, {179, 280},
    {128, 268}, {33, 266},  {80, 258},  {51, 249},  {115, 237}, {56, 221},  {174, 214}, {120, 205},
    {50, 200},  {167, 189}, {70, 185},  {128, 182}, {42, 151},  {11, 140},  {110, 140}, {62, 130},
    {111, 116}, {85, 115},  {49, 86},   {51, 55}};

// ---- Ornament cells of "ornament", indexed 1..47; cell 0 means no ornament ----

constexpr int OrnamentCellCount = 48;
inline constexpr TRect OrnamentCells[OrnamentCellCount] = {
    {0, 0, 0, 0},          {0, 0, 172, 160},      {172, 0, 340, 161},   {340, 0, 506, 167},
    {506, 0, 610, 104},    {610, 0, 693, 84},     {693, 0, 769, 123},   {506, 104, 601, 172},
    {0, 161, 309, 380},    {601, 123, 716, 427},  {716, 123, 831, 427}, {309, 167, 426, 304},
    {426, 172, 542, 296},  {426, 296, 538, 430},  {0, 380, 120, 522},   {120, 380, 238, 504},
    {238, 380, 397, 525},  {538, 427, 687, 580},  {0, 522, 168, 664},   {168, 525, 323, 666},
    {687, 427, 822, 551},  {323, 525, 473, 701},  {687, 551, 902, 746}, {831, 0, 938, 137},
    {473, 580, 585, 722},  {831, 137, 933, 269},  {831, 269, 943, 412}, {831, 412, 919, 528},
    {397, 430, 483, 524},  {585, 580, 669, 674},  {769, 0, 828, 110},   {0, 664, 66, 771},
    {309, 304, 411, 379},  {66, 666, 177, 724},   {177, 666, 264, 764}, {264, 701, 375, 769},
    {954, 568, 1027, 677}, {938, 0, 1024, 94},    {938, 94, 1009, 201}, {943, 201, 1012, 313},
    {919, 412, 1022, 490}, {919, 490, 1022, 568}, {375, 701, 441, 781}, {943, 313, 1029, 398},
    {542, 172, 586, 312},  {538, 312, 593, 408},  {483, 430, 528, 543}, {902, 568, 954, 684}};

// ---- The page ----

// The part of the 640 x 480 page that the parchment covers for certain: the pages keep their
// text and ornaments inside it, so nothing hangs over the parchment's ragged edge.
inline constexpr TRect ParchmentTextArea = {40, 40, 600, 440};
