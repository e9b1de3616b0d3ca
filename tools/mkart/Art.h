// What every drawing file of mkart shares: the full-colour image record, the painting helpers
// around Cairo and the list of drawing routines. Includes Cairo, the art tables and the
// standard library only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/ArtTables.h"

// A picture before quantising: straight (not premultiplied) ARGB, top row first. A pixel with
// Key set is transparent; every other pixel is opaque whatever its alpha byte says.
struct ArtImage {
    std::string Name;
    int W = 0;
    int H = 0;
    bool Transparent = false;
    std::vector<uint32_t> Rgb; // 0x00RRGGBB
    std::vector<uint8_t> Key;  // 1 = transparent
    // Scene coordinates of this image's pixel (0, 0) for each band of rows, so the ordered
    // dither of a frame strip lines up with the background it is cut from.
    struct Band {
        int Top, Bottom, DX, DY;
        int Left = 0, Right = 1 << 30;
    };
    std::vector<Band> Bands;
    double Weight = 1.0; // share of the palette this image's pixels claim
    bool Dither = true;

    ArtImage() = default;
    ArtImage(std::string name, int w, int h, bool transparent)
        : Name(std::move(name)), W(w), H(h), Transparent(transparent),
          Rgb(static_cast<size_t>(w) * h, 0), Key(static_cast<size_t>(w) * h, 0) {}
    uint32_t& At(int x, int y) { return Rgb[static_cast<size_t>(y) * W + x]; }
    uint8_t& KeyAt(int x, int y) { return Key[static_cast<size_t>(y) * W + x]; }
};

// ---- Colours and painting helpers (canvas.cpp) ----

struct Rgb {
    double R, G, B;
};
constexpr Rgb Hex(uint32_t v) {
    return Rgb{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb a, double f);
void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* p, double at, Rgb c, double alpha = 1.0);

// Deterministic noise so every run draws the same pictures.
struct Rng {
    uint32_t State;
    explicit Rng(uint32_t seed) : State(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
    double Range(double a, double b) { return a + (b - a) * Unit(); }
};
// Smooth value noise in 0..1 on a lattice of the given cell size.
double ValueNoise(double x, double y, double cell, uint32_t seed);

struct Surface {
    cairo_surface_t* S = nullptr;
    cairo_t* Cr = nullptr;
    int W = 0, H = 0;
    Surface(int w, int h);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    uint32_t Pixel(int x, int y); // premultiplied ARGB as Cairo keeps it
    // Straight-colour copy of the pixel, and its alpha 0..1.
    Rgb ColourAt(int x, int y, double* alpha = nullptr);
    void Flush() { cairo_surface_flush(S); }
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// Copies a rectangle of an opaque surface into an image at (dx, dy).
void CopyOpaque(Surface& src, int sx, int sy, int w, int h, ArtImage& dst, int dx, int dy);
// Copies a layer of drawing over a background: where the layer's alpha reaches Threshold the
// pixel is the layer composited over the background, elsewhere the key.
void CopyLayer(Surface& layer, Surface* background, int sx, int sy, int w, int h, ArtImage& dst,
               int dx, int dy, double threshold = 0.4, Rgb plain = Rgb{0, 0, 0});

// ---- The room (scene.cpp, darkness.cpp and the element files) ----

struct RoomState {
    bool Night = false;
    int FireFrame = 0;     // -1: the hearth without flames
    int PendulumFrame = 2; // 0..4
    int CandleFrame = -1;  // night only
    int EmbersFrame = -1;  // night only
    int LightLevel = 2;    // level of the painted bulbs (day)
};

void DrawRoom(Surface& s, const RoomState& st);   // the day room, scene.cpp
void PaintNight(Surface& s, const RoomState& st); // darkens and relights it, darkness.cpp

// Elements of the room, each in its own file.
void DrawFireplace(cairo_t* cr, bool night);            // fire.cpp: surround, mantel, firebox
void DrawFlames(cairo_t* cr, int frame);                // fire.cpp: logs and flames
void DrawEmbers(cairo_t* cr, int frame);                // fire.cpp: coals in the dark hearth
void DrawClockCase(cairo_t* cr);                        // clocks.cpp
void DrawClockDial(cairo_t* cr);                        // clocks.cpp
void DrawClockHands(cairo_t* cr, int hour, int minute); // clocks.cpp
void DrawPendulum(cairo_t* cr, int frame);              // clocks.cpp
void DrawCandle(cairo_t* cr, bool lit, int frame);      // darkness.cpp
void DrawTree(cairo_t* cr);                             // lights.cpp: tree without bulbs
void DrawBulb(cairo_t* cr, int light, int level, double cx, double cy); // lights.cpp
void DrawBulbCell(ArtImage& img, int light, int level, int x0, int y0); // lights.cpp
void DrawDeskTable(cairo_t* cr);                                        // desk.cpp: table, plate

// Where the cake stands on the plate (the centre of its foot) and how much the desk's depth is
// foreshortened: a round thing of radius r on the desk shows as an ellipse r wide, r * that high.
constexpr double CakeCentreX = 380, CakeCentreY = 378, CakeForeshortening = 0.30;
// The room with the cake as the first n pieces of the desk sheet show it, for n = 0 (no cake)
// to CakePieceCount (the whole cake); full-colour scene-size pictures (cake.cpp).
std::vector<ArtImage> DrawCakeStates();

// Where a light's bulb sits in the scene (its centre) and its mask box in the cell.
constexpr int BulbBoxLeft = 6, BulbBoxTop = 5, BulbBoxSize = 8;
TPoint BulbCellOrigin(int light);

// ---- The images (one builder per file) ----

std::vector<ArtImage> MakeSceneImages(); // scene, fire, pendulum (scene.cpp)
std::vector<ArtImage> MakeNightImages(); // darkness, candle, embers (darkness.cpp)
ArtImage MakeLights();                   // lights.cpp
std::vector<ArtImage> MakeClocks();      // clocks.cpp
ArtImage MakeDesk(const std::vector<ArtImage>& cakeStates); // desk.cpp
ArtImage MakeNotices();                                     // notices.cpp
ArtImage MakeParchment();                                   // parchment.cpp
ArtImage MakeOrnaments();                                   // ornaments.cpp
std::vector<ArtImage> MakeFonts();                          // fonts.cpp

// The parchment tone that text and ornaments are smoothed against.
constexpr Rgb ParchmentInk = Hex(0xE9D6A8);
