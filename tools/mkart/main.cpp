// mkart: draws the 29 images of the library, quantises them to one palette, checks them and
// writes the library (and, on request, PNG previews). Includes the drawing files' header, the
// quantiser and the PNG writer.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "Art.h"
#include "Checks.h"
#include "Library.h"
#include "Png.h"
#include "palette/Quantise.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: mkart [--png DIR] [--rgb DIR] [OUTPUT.kx7]\n");
}

// The order of the calls fixes each image's index. The quantised pixels are later looked up by
// that same index, so the vector must not be reordered or filtered once QuantiseAll has seen it.
std::vector<ArtImage> DrawAll(const std::vector<ArtImage>& cakeStates) {
    std::vector<ArtImage> all;
    // Takes the vector by value, so a maker's temporary result can be emptied image by image with
    // moves.
    auto add = [&](std::vector<ArtImage> v) {
        for (ArtImage& i : v)
            all.push_back(std::move(i));
    };
    add(MakeSceneImages());
    add(MakeNightImages());
    all.push_back(MakeLights());
    add(MakeClocks());
    all.push_back(MakeDesk(cakeStates));
    all.push_back(MakeNotices());
    all.push_back(MakeParchment());
    all.push_back(MakeOrnaments());
    add(MakeFonts());
    return all;
}

// Shows the art in its full colours before quantising. Key runs parallel to Rgb: a nonzero entry
// makes the pixel fully transparent, and elsewhere the alpha byte is set here, because PNG pixels
// are handed over as ARGB. Stops at the first failed write, leaving the earlier previews in place.
bool WriteRgbPreviews(const std::vector<ArtImage>& all, const std::string& dir) {
    for (const ArtImage& img : all) {
        std::vector<uint32_t> px(img.Rgb.size());
        for (size_t k = 0; k < px.size(); ++k)
            px[k] = img.Key[k] ? 0 : (0xFF000000u | img.Rgb[k]);
        if (!WritePng(dir + "/" + img.Name + ".rgb.png", img.W, img.H, px))
            return false;
    }
    return true;
}

bool WritePalettePreviews(const std::vector<ArtImage>& all, const Quantised& q,
                          const std::string& dir) {
    for (size_t i = 0; i < all.size(); ++i) {
        const ArtImage& img = all[i];
        std::vector<uint32_t> px(img.Rgb.size());
        for (size_t k = 0; k < px.size(); ++k) {
            int idx = q.Pixels[i][k];
            // KeyIndex means transparent only in an image marked Transparent; in an opaque one it
            // is drawn as the palette colour it names.
            px[k] = idx == KeyIndex && img.Transparent ? 0 : (0xFF000000u | PaletteRgb(q.Pal, idx));
        }
        if (!WritePng(dir + "/" + img.Name + ".png", img.W, img.H, px))
            return false;
    }
    return true;
}

// Composites of the quantised images as the saver would show them, for looking at the art.
struct Indexed {
    int W, H;
    // Borrowed from the Quantised that holds the pixels, row by row with W bytes to a row; it must
    // outlive this view.
    const uint8_t* Px;
    bool Transparent;
};

// Copies r, whose Right and Bottom are exclusive, so that its top left corner lands on at. Only
// the destination is clipped, to 640 x 480; r itself must lie inside src, since the source index
// is not checked.
void Blit(std::vector<uint32_t>& dst, const Indexed& src, const Palette& pal, const TRect& r,
          TPoint at) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            int idx = src.Px[size_t(y) * src.W + x];
            if (src.Transparent && idx == KeyIndex)
                continue;
            // With r.Left 100 and at.X 630, source column 109 lands on 639 and column 110 is
            // dropped.
            int dx = at.X + x - r.Left, dy = at.Y + y - r.Top;
            if (dx >= 0 && dy >= 0 && dx < 640 && dy < 480)
                dst[size_t(dy) * 640 + dx] = 0xFF000000u | PaletteRgb(pal, idx);
        }
}

bool WriteComposites(const std::vector<ArtImage>& all, const Quantised& q, const std::string& dir) {
    // Searches by name and throws if there is no such image, which main reports as a failed run.
    auto find = [&](const std::string& n) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].Name == n)
                return Indexed{all[i].W, all[i].H, q.Pixels[i].data(), all[i].Transparent};
        throw std::runtime_error("no image " + n);
    };
    for (int phase : {0, 1, 3, 5, 8, 9, 10}) {
        // These three tables are indexed by phase, so a phase added to the loop must stay within 0
        // to 10.
        static const int pieces[11] = {6, 5, 4, 4, 4, 3, 3, 3, 2, 1, 0};
        static const int item[11] = {1, 2, 3, 2, 3, 1, 3, 2, 3, 1, 0};
        // An index into MouseRects and MousePositions; -1 leaves the mouse out.
        static const int mouse[11] = {-1, -1, -1, 4, 11, 9, 5, 12, 7, -1, -1};
        bool night = phase == 10;
        Indexed bg = find(night ? "darkness" : "scene");
        std::vector<uint32_t> px(640 * 480);
        // Later blits cover earlier ones, so the background goes first and the parchment with its
        // ornament last.
        Blit(px, bg, q.Pal, TRect{0, 0, 640, 480}, TPoint{0, 0});
        if (night) {
            Blit(px, find("candle"), q.Pal, CandleRects[1], CandlePosition);
            Blit(px, find("embers"), q.Pal, EmbersRects[1], EmbersPosition);
        } else {
            Blit(px, find("fire"), q.Pal, FireRects[2], FirePosition);
            Blit(px, find("pendulum"), q.Pal, PendulumRects[phase % 5], PendulumPosition);
            Indexed lights = find("lights");
            // Stepping by 7 gives neighbouring lights different frames: in phase 1, lights 0 to 3
            // show frames 1, 0, 3 and 2.
            for (int i = 0; i < LightCount; ++i)
                Blit(
                    px, lights, q.Pal, LightRect(i, (i * 7 + phase) % 4),
                    TPoint{LightsOrigin.X + LightOffsets[i].X, LightsOrigin.Y + LightOffsets[i].Y});
        }
        Blit(px, find("clocks10"), q.Pal, ClockFaceRect(8 + phase * 5), ClockPosition);
        Indexed desk = find("desk_gfx");
        if (!night) {
            // Pieces go from the highest index down: phase 3 draws 0 to 3, phase 9 only piece 0.
            for (int k = 0; k < pieces[phase]; ++k)
                Blit(px, desk, q.Pal, CakeRects[k], CakePositions[k]);
            Blit(px, desk, q.Pal, DeskItemRects[item[phase]], DeskItemPositions[item[phase]]);
        }
        if (mouse[phase] > 0)
            Blit(px, desk, q.Pal, MouseRects[mouse[phase]], MousePositions[mouse[phase]]);
        if (phase == 1 || phase == 5) {
            int k = phase == 1 ? 0 : 2;
            // The anchor marks the notice's right edge, hence the width taken off.
            Blit(px, find("notices"), q.Pal, NoticeRects[k],
                 TPoint{NoticeAnchor.X - NoticeWidth, NoticeAnchor.Y});
        }
        if (phase == 9) {
            Blit(px, find("parchmnt"), q.Pal, TRect{0, 0, 640, 480}, TPoint{0, 0});
            Blit(px, find("ornament"), q.Pal, OrnamentCells[3], TPoint{440, 290});
        }
        char name[64];
        std::snprintf(name, sizeof name, "/compose_phase%02d.png", phase);
        if (!WritePng(dir + name, 640, 480, px))
            return false;
    }
    return true;
}

} // namespace

// Returns 0 on success, 1 when a step throws and 2 for a bad option. Without an output path it
// still draws, quantises and checks, but writes no library.
int main(int argc, char** argv) {
    std::string pngDir, rgbDir, output;
    for (int i = 1; i < argc; ++i) {
        // An option given last, with no directory after it, fails this test and falls through to
        // the usage message. Of several plain arguments the last one wins.
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            pngDir = argv[++i];
        else if (!std::strcmp(argv[i], "--rgb") && i + 1 < argc)
            rgbDir = argv[++i];
        else if (argv[i][0] == '-') {
            Usage();
            return 2;
        } else
            output = argv[i];
    }
    try {
        auto t0 = std::chrono::steady_clock::now();
        // Drawn once and shared: the desk image is made from these states and CheckArt gets the
        // same ones.
        std::vector<ArtImage> cakeStates = DrawCakeStates();
        std::vector<ArtImage> all = DrawAll(cakeStates);
        auto t1 = std::chrono::steady_clock::now();
        // Written before quantising, so these previews remain for inspection even if a later step
        // fails.
        if (!rgbDir.empty() && !WriteRgbPreviews(all, rgbDir))
            throw std::runtime_error("cannot write previews to " + rgbDir);
        Quantised q = QuantiseAll(all);
        auto t2 = std::chrono::steady_clock::now();
        CheckArt(all, q, cakeStates);
        if (!pngDir.empty() && !WritePalettePreviews(all, q, pngDir))
            throw std::runtime_error("cannot write previews to " + pngDir);
        if (!pngDir.empty() && !WriteComposites(all, q, pngDir))
            throw std::runtime_error("cannot write composites to " + pngDir);
        if (!output.empty()) {
            // The inner try covers only writing and verifying, so a failure in drawing or checking
            // leaves an existing library at that path untouched. The rethrow lets the outer
            // handler report the error.
            try {
                WriteLibrary(all, q, output);
                VerifyLibrary(all, q, output);
            } catch (...) {
                std::remove(output.c_str()); // a file that failed its checks must not stay
                throw;
            }
        }
        std::fprintf(stderr, "mkart: %zu images, drawn in %.1f s, quantised in %.1f s\n",
                     all.size(), std::chrono::duration<double>(t1 - t0).count(),
                     std::chrono::duration<double>(t2 - t1).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkart: %s\n", e.what());
        return 1;
    }
    // Drop the font caches, so leak checkers see only what the art itself leaves behind.
    cairo_debug_reset_static_data();
    // Must follow the cairo reset, because cairo's font caches hold Fontconfig objects until then.
    FcFini();
    return 0;
}
