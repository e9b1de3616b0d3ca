// Laying out a 1000-character trivia-like page with two fonts: measuring only, and drawing
// into a 640 x 480 surface. Both must stay far below one 55 ms game tick.
#include <benchmark/benchmark.h>

#include "display/ArtTables.h"
#include "display/KX7Font.h"
#include "display/TxtBlock.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"

namespace {

// Times TTextBlock on one page that both benchmarks share. The constructor registers the metrics
// and makes the glyph images before the TKX7Font objects ask for them by name, then builds the
// surface and the text. LayOut passes that surface to draw, or null to measure only.
struct TPage {
    TKX7Library* Library = new TKX7Library(nullptr);
    TKX7Font* Regular;
    TKX7Font* Bold;
    TKX7ImageData* Dest;
    String Text;

    TPage() {
        TKX7Font::RegisterMetrics(15, &FontMetrics15);
        TKX7Font::RegisterMetrics(16, &FontMetrics16);
        MakeFont(u"15bench", FontMetrics15);
        MakeFont(u"16bench", FontMetrics16);
        Regular = new TKX7Font(Library, TKX7Name(u"15bench"));
        Bold = new TKX7Font(Library, TKX7Name(u"16bench"));
        Dest = Library->LockImageData(Library->CreateImage(TKX7Name(u"page"), 640, 480));
        const String sentence =
            u"In many northern towns the longest night was kept awake with \\bfires\\r, "
            u"songs and spiced cakes, and the first light of morning was greeted from "
            u"the hill`tops. ";
        // The codes \b and \r match the names under which LayOut gives the block its bold and
        // regular fonts.
        Text = u"\\bA Winter Custom\\r\\n";
        while (Text.size() < 1000)
            Text += sentence;
        // The loop stops at or past 1000, so the text is cut to the exact length, even in
        // mid-sentence.
        Text.resize(1000);
    }
    ~TPage() { delete Library; }

    void MakeFont(const String& name, const TKX7FontMetrics& m) {
        TKX7ImageData* image = Library->LockImageData(Library->CreateImage(
            TKX7Name(name), 700, static_cast<uint16_t>(5 * m.RowPitch + m.CellHeight)));
        image->SetTransparency(0, true);
        for (int32_t s = 0; s < KX7GlyphSlots; ++s) {
            const TKX7Glyph& g = m.Glyphs[s];
            // Integer division gives the glyph's row in the image, and the row pitch turns that
            // into pixels.
            const int32_t top = (s / KX7GlyphsPerRow) * m.RowPitch;
            // A glyph-like pattern: every other row inked.
            for (int32_t y = 0; y < m.CellHeight; y += 2)
                image->FillRect({g.X, top + y, g.X + g.Width, top + y + 1}, 200);
        }
    }
};

TPage& Page() {
    // Built on the first call, which LayOut makes before its timed loop, so the setup is not
    // measured.
    static TPage page;
    return page;
}

void LayOut(benchmark::State& State, bool Draw) {
    TPage& page = Page();
    TTextBlock block(page.Regular, u"r");
    block.AddFont(page.Bold, u"b");
    block.SetMargins(40, 30, 40, 30);
    for (auto _ : State) {
        int32_t w = 0, h = 0;
        const int32_t n = block.DrawEx(Draw ? page.Dest : nullptr, {0, 0, 640, 480},
                                       page.Text.c_str(), nullptr, true, w, h);
        benchmark::DoNotOptimize(n);
        // Cleared in each round so that damage recorded by drawing cannot pile up and slow later
        // rounds.
        page.Dest->ClearDamage();
    }
}

void BM_TextBlockMeasure(benchmark::State& State) {
    LayOut(State, false);
}
void BM_TextBlockDraw(benchmark::State& State) {
    LayOut(State, true);
}

} // namespace

BENCHMARK(BM_TextBlockMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextBlockDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
