// pagepreview: renders trivia pages as the saver draws them (the parchment, the page's ornament,
// its text through the saver's own fonts and text block) and writes them as PNG files, so the
// pages can be looked at without running the saver.
// Usage: pagepreview <VLScrSav.kx7> <quizinfo.dat> <folder> [page...]
// Besides one file per page it writes sheets of six pages at half size, for a quick look.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Png.h"
#include "app/ObfText.h"
#include "app/ObfTextFormat.h"
#include "display/KX7Font.h"
#include "display/TxtBlock.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "platform/system/Text.h"

namespace {

// Turns each wanted page of the data file into a 640 by 480 picture. The page's header line is cut
// into numbers, which choose the ornament, font pair, margins and line gap; parchment, ornament
// and text are then drawn in that order onto one 8-bit image that serves all pages. Its palette
// indices become 32-bit colours, which go to a PNG file and, shrunk, into the current sheet. A
// sheet is written when its sixth cell is filled, and a partly filled one after the last page.
int Column(const String& header, const TObfHeaderColumn& c) {
    // First counts from 1 while substr counts from 0: a column with First 3 and Width 2 needs four
    // characters and is cut from position 2.
    const std::string s = header.size() >= size_t(c.First + c.Width - 1)
                              ? ToUtf8(header.substr(size_t(c.First - 1), size_t(c.Width)))
                              : std::string();
    int v = c.Default;
    try {
        // A header that is too short leaves s empty, and stoi throws on that as it does on text
        // without a number; v then keeps the column's default.
        v = std::stoi(s);
    } catch (const std::exception&) {
    }
    // Low and High bound the number as stored in the file, so the clamp comes before the offset is
    // taken off. A default passes through both steps too.
    return (v < c.Low ? c.Low : v > c.High ? c.High : v) - c.Offset;
}

// Puts a page at half size into cell (0..5) of a sheet of two columns and three rows.
void Shrink(std::vector<uint32_t>& sheet, const std::vector<uint32_t>& px, int cell) {
    // Cells run left to right, then down: cell 3 starts at (320, 240).
    const int ox = cell % 2 * 320, oy = cell / 2 * 240;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            uint32_t r = 0, g = 0, b = 0;
            // d walks the 2 by 2 source block, d % 2 giving the column and d / 2 the row. The
            // channels are summed apart so that none carries into its neighbour, then divided by
            // 4.
            for (int d = 0; d < 4; ++d) {
                const uint32_t c = px[size_t(2 * y + d / 2) * 640 + 2 * x + d % 2];
                r += (c >> 16) & 255;
                g += (c >> 8) & 255;
                b += c & 255;
            }
            sheet[size_t(oy + y) * 640 + ox + x] =
                0xFF000000u | (r / 4 << 16) | (g / 4 << 8) | b / 4;
        }
}

// Writes sheet n and then resets it to the background, so cells left unfilled on the next sheet
// don't show pages from this one.
void WriteSheet(const std::string& folder, std::vector<uint32_t>& sheet, int n) {
    char file[32];
    std::snprintf(file, sizeof file, "/sheet%02d.png", n);
    WritePng(folder + file, 640, 720, sheet);
    std::fill(sheet.begin(), sheet.end(), 0xFF303848u);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: pagepreview <VLScrSav.kx7> <quizinfo.dat> <folder> [page...]\n");
        return 2;
    }
    try {
        TKX7Library lib(nullptr);
        lib.Open(FromUtf8(argv[1]), true);
        const auto lines = TObfText::LoadLines(FromUtf8(argv[2]));
        std::filesystem::create_directories(argv[3]);
        TKX7Font::RegisterMetrics(15, &FontMetrics15);
        TKX7Font::RegisterMetrics(16, &FontMetrics16);
        TKX7Font::RegisterMetrics(17, &FontMetrics17);
        // The names stand in pairs, one pair per font set: set 2 uses entries 2 and 3, the first
        // as the block's "r" font and the second as its "b" font.
        const char* names[6] = {"15bo18bp", "15bo18rp", "16cg24bp",
                                "16cg24rp", "17co28bp", "17co28rp"};
        TKX7Font* fonts[6];
        for (int i = 0; i < 6; ++i)
            fonts[i] = new TKX7Font(&lib, names[i]); // the library owns and frees them
        TKX7ImageData* parchment = lib.LockImageData(lib.GetImage("parchmnt"));
        TKX7ImageData* ornaments = lib.LockImageData(lib.GetImage("ornament"));
        TKX7ImageData* page = lib.LockImageData(lib.CreateImage("page", 640, 480));
        // Two lines make a page, header first; an odd line at the end is left out by the division.
        const int pages = lines->Count() / 2;
        std::vector<uint32_t> sheet(640 * 720, 0xFF303848u);
        int shown = 0;
        for (int k = 0; k < pages; ++k) {
            if (argc > 4) {
                bool wanted = false;
                // Pages are numbered from 0, as in the file names. A number past the last page
                // matches nothing, while an argument that isn't a number throws and ends the run.
                for (int a = 4; a < argc; ++a)
                    wanted = wanted || std::stoi(argv[a]) == k;
                if (!wanted)
                    continue;
            }
            const String& header = lines->Strings(2 * k);
            int v[hfCount];
            for (int f = 0; f < hfCount; ++f)
                v[f] = Column(header, ObfHeaderColumns[f]);
            // The parchment covers the full image, which removes the page drawn before.
            page->Draw(TPoint{0, 0}, parchment, TRect{0, 0, 640, 480});
            if (v[hfOrnament] > 0)
                page->Draw(TPoint{v[hfOrnamentX], v[hfOrnamentY]}, ornaments,
                           OrnamentCells[v[hfOrnament]]);
            TTextBlock block(fonts[2 * v[hfFontSet] - 2], u"r");
            block.AddFont(fonts[2 * v[hfFontSet] - 1], u"b");
            // The shift is added to one side and taken from the other, so the text moves without
            // changing its width: margin 40 and shift 10 give 50 and 30, still 80 together.
            block.SetMargins(int16_t(v[hfSideMargin] + v[hfShift]), int16_t(v[hfTopMargin]),
                             int16_t(v[hfSideMargin] - v[hfShift]), 0);
            block.LineGap = int8_t(v[hfLineSpacing]);
            const String text = lines->Strings(2 * k + 1);
            block.Draw(page, page->GetBounds(), text.c_str(), nullptr, true);
            // The parchment's corner pixel supplies the index that counts as outside the page;
            // pixels with that index get the sheet's background colour instead of their palette
            // colour.
            const int key = parchment->GetPixel(TPoint{0, 0});
            std::vector<uint32_t> px(640 * 480);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const int i = page->GetPixel(TPoint{x, y});
                    // Palette entries take four bytes each, ordered blue, green, red, so e[2] goes
                    // into the red bits.
                    const uint8_t* e = lib.Palette.get() + 4 * i;
                    px[size_t(y) * 640 + x] = i == key ? 0xFF303848u
                                                       : 0xFF000000u | (uint32_t(e[2]) << 16) |
                                                             (uint32_t(e[1]) << 8) | e[0];
                }
            char file[32];
            std::snprintf(file, sizeof file, "/page%03d.png", k);
            if (!WritePng(std::string(argv[3]) + file, 640, 480, px))
                throw std::runtime_error(std::string(argv[3]) + file + ": cannot be written");
            // Cells follow the count of pages drawn, not the page number: asking for pages 4 and 9
            // fills cells 0 and 1.
            Shrink(sheet, px, shown % 6);
            if (++shown % 6 == 0)
                WriteSheet(argv[3], sheet, shown / 6 - 1);
        }
        // With 8 pages drawn, sheet 0 is already written and 8 / 6 = 1 names the sheet holding the
        // last two.
        if (shown % 6)
            WriteSheet(argv[3], sheet, shown / 6);
        std::printf("pagepreview: %d pages\n", pages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pagepreview: %s\n", e.what());
        return 1;
    }
    return 0;
}
