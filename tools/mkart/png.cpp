// PNG output through libpng: 8-bit RGBA rows. Includes Png.h and libpng only.
#include "Png.h"

#include <png.h>

#include <cstdio>

// Expects w * h pixels as 0xAARRGGBB, top row first.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error in the calls below jumps back to setjmp, which then returns nonzero and
    // enters this branch. A partly written file is left on disk.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = argb[static_cast<size_t>(y) * w + x];
            // PNG wants the bytes as R, G, B, A, so alpha moves from the top of the word to the
            // end.
            row[x * 4 + 0] = (p >> 16) & 255;
            row[x * 4 + 1] = (p >> 8) & 255;
            row[x * 4 + 2] = p & 255;
            row[x * 4 + 3] = p >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a late write failure shows up here.
    return std::fclose(f) == 0;
}
