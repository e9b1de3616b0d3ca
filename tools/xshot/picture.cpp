// Reading a PNG through libpng's simplified API, and the area measures of Picture.h.
// Includes Picture.h and libpng.
#include "Picture.h"

#include <png.h>

#include <algorithm>
#include <unordered_set>

// Out is assigned only after both libpng steps succeed, so a failed read leaves the caller's
// picture as it was.
bool ReadPicture(const std::string& Path, Picture& Out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, Path.c_str()))
        return false;
    img.format = PNG_FORMAT_BGRA; // little-endian words of 0xAARRGGBB
    std::vector<uint32_t> px(static_cast<size_t>(img.width) * img.height);
    // A row stride of 0 makes libpng pack the rows without gaps, which the y * W + x indexing
    // below relies on.
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    Out.W = static_cast<int>(img.width);
    Out.H = static_cast<int>(img.height);
    Out.Px = std::move(px);
    return true;
}

bool ClipArea(const Picture& P, Area& A) {
    // The far edges are taken before X and Y are raised to 0, so an area that starts outside is
    // cut, not moved: X = -5, W = 20 gives right = 15, then X = 0, W = 15.
    const int right = std::min(A.X + A.W, P.W), bottom = std::min(A.Y + A.H, P.H);
    A.X = std::max(A.X, 0);
    A.Y = std::max(A.Y, 0);
    A.W = right - A.X;
    A.H = bottom - A.Y;
    return A.W > 0 && A.H > 0;
}

namespace {
template <class F> long CountWhere(const Picture& P, Area A, F Take) {
    if (!ClipArea(P, A))
        return 0;
    long n = 0;
    for (int y = A.Y; y < A.Y + A.H; ++y)
        for (int x = A.X; x < A.X + A.W; ++x)
            n += Take(x, y, P.Px[static_cast<size_t>(y) * P.W + x]) ? 1 : 0;
    return n;
}
} // namespace

long CountDark(const Picture& P, Area A, uint32_t Max) {
    return CountWhere(P, A, [Max](int, int, uint32_t p) {
        // Each channel is tested alone: against Max 0x404040, 0x10FF10 is the smaller number, yet
        // its green is too bright.
        return ((p >> 16) & 0xFF) <= ((Max >> 16) & 0xFF) &&
               ((p >> 8) & 0xFF) <= ((Max >> 8) & 0xFF) && (p & 0xFF) <= (Max & 0xFF);
    });
}

long CountColoursOf(const Picture& P, Area A, const Picture& Ref) {
    std::unordered_set<uint32_t> colours;
    for (uint32_t p : Ref.Px)
        if ((p >> 24) != 0)
            colours.insert(p & 0xFFFFFF);
    return CountWhere(P, A, [&](int, int, uint32_t p) { return colours.count(p & 0xFFFFFF) != 0; });
}

long CountDifferent(const Picture& P, Area A, const Picture& Other, int OX, int OY) {
    return CountWhere(P, A, [&](int x, int y, uint32_t p) {
        // A is still the area as asked for, since CountWhere clips its own copy. With A.X = -5 and
        // OX = 0, picture column 0 is therefore compared with Other's column 5.
        const int ox = x - A.X + OX, oy = y - A.Y + OY;
        if (ox < 0 || oy < 0 || ox >= Other.W || oy >= Other.H)
            return true;
        const uint32_t o = Other.Px[static_cast<size_t>(oy) * Other.W + ox];
        return (o >> 24) != 0 && ((o ^ p) & 0xFFFFFF) != 0;
    });
}
