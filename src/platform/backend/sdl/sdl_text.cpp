// The layer's own text (message boxes, the settings box) drawn with SDL2_ttf and DejaVu Sans
// Condensed, blended into an RGB framebuffer. Includes SDL, SDL2_ttf and the standard library.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/system/Text.h"

namespace {

// The dialog's controls were laid out for a narrower face than DejaVu Sans: at the same size the
// condensed cut fits their captions. Plain DejaVu Sans only where the condensed one is missing.
const char* const FontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/TTF/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// Cuts at each '\n' and drops one '\r' before it. The result is never empty: "" gives one empty
// line, and "a\r\nb\n" gives "a", "b" and a last empty line, which DrawUiText counts in the
// height.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t nl = s.find('\n', start);
        std::string line = s.substr(start, nl == std::string::npos ? nl : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos)
            return lines;
        start = nl + 1;
    }
}

// X and Y place the glyph surface's top-left corner in the framebuffer. Clip must already lie
// inside the framebuffer, since no other bound is checked here. Stride counts pixels, while the
// surface's pitch counts bytes, hence the two kinds of row arithmetic.
void Blend(uint32_t* Pixels, int32_t Stride, const TRect& Clip, int32_t X, int32_t Y,
           const SDL_Surface* Glyphs, uint32_t Colour) {
    const TRect area{X, Y, X + Glyphs->w, Y + Glyphs->h};
    TRect r;
    if (!IntersectRect(r, area, Clip))
        return;
    const uint32_t cr = (Colour >> 16) & 0xFF, cg = (Colour >> 8) & 0xFF, cb = Colour & 0xFF;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Glyphs->pixels) +
                                              static_cast<size_t>(y - Y) * Glyphs->pitch);
        uint32_t* dst = Pixels + static_cast<size_t>(y) * Stride;
        for (int32_t x = r.Left; x < r.Right; ++x) {
            // Blended glyphs come as ARGB8888: only the coverage in the alpha byte counts.
            const uint32_t a = src[x - X] >> 24;
            if (a == 0)
                continue;
            const uint32_t d = dst[x];
            const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            // Adding 127 rounds to nearest: colour 10 over 0 at coverage 200 gives 2127 / 255 = 8,
            // where plain division of 2000 would give 7. Coverage 255 yields exactly the text
            // colour.
            const uint32_t nr = (cr * a + dr * (255 - a) + 127) / 255;
            const uint32_t ng = (cg * a + dg * (255 - a) + 127) / 255;
            const uint32_t nb = (cb * a + db * (255 - a) + 127) / 255;
            dst[x] = (nr << 16) | (ng << 8) | nb;
        }
    }
}

} // namespace

// Opens a font once per size and keeps it in Fonts, so callers must not close what they get. Null
// means that no font can be had for this size.
TTF_Font* SdlBackend::UiFont(int32_t Size) {
    if (!TtfOk || Size <= 0)
        return nullptr;
    if (auto it = Fonts.find(Size); it != Fonts.end())
        return it->second;
    if (FontPath.empty()) {
        // The first readable candidate wins and is kept for later sizes; if none is readable, the
        // next call searches again.
        for (const char* c : FontCandidates)
            if (FontPath.empty() && access(c, R_OK) == 0)
                FontPath = c;
        if (FontPath.empty())
            return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(FontPath.c_str(), Size);
    // A failed open is not stored, so the same size is tried again next time.
    if (f)
        Fonts[Size] = f;
    return f;
}

// Returns the size of the whole text, whatever Clip hides; with null Pixels it only measures.
TPoint SdlBackend::DrawUiText(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride,
                              const TRect& Clip, int32_t X, int32_t Y, const String& Text,
                              int32_t Size, uint32_t Colour) {
    const std::vector<std::string> lines = SplitLines(ToUtf8(Text));
    TTF_Font* font = UiFont(Size);
    if (!font) {
        // Without a font nothing is drawn; the box still gets a plausible size.
        size_t longest = 0;
        // Counts UTF-16 units rather than UTF-8 bytes, so accented letters do not widen the
        // estimate.
        for (const std::string& l : lines)
            longest = std::max(longest, FromUtf8(l).size());
        // Multiplying before dividing keeps the fractions: 10 units at size 15 give 10 * 15 * 6 /
        // 10 = 90 wide, and two lines give 36 high.
        return TPoint{static_cast<int32_t>(longest) * std::max(Size, 0) * 6 / 10,
                      static_cast<int32_t>(lines.size()) * std::max(Size, 0) * 6 / 5};
    }
    TRect clip;
    // Cutting Clip to the framebuffer is what keeps Blend's writes inside Pixels.
    const bool visible = Pixels && IntersectRect(clip, Clip, TRect{0, 0, Width, Height});
    const int32_t skip = TTF_FontLineSkip(font);
    int32_t extent = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // An empty line has nothing to render but still takes up its row, because the vertical
        // position comes from i.
        if (lines[i].empty())
            continue;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, lines[i].c_str(), &w, &h) == 0)
            extent = std::max(extent, static_cast<int32_t>(w));
        if (!visible)
            continue;
        // The white is a placeholder: Blend reads only the alpha and applies Colour itself.
        SDL_Surface* glyphs =
            TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs)
            continue;
        SDL_Surface* argb = glyphs;
        if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888)
            argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            Blend(Pixels, Stride, clip, X, Y + static_cast<int32_t>(i) * skip, argb, Colour);
            if (argb != glyphs)
                SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(glyphs);
    }
    return TPoint{extent, static_cast<int32_t>(lines.size()) * skip};
}
