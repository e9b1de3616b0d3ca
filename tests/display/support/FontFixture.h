// A library with two synthetic fonts of the metric tables 15 and 16 whose glyph ink carries
// one palette index per slot, so a test can tell from the destination which glyph of which
// font landed where; and a destination surface.
#pragma once

#include <gtest/gtest.h>

#include "display/ArtTables.h"
#include "display/KX7Font.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"

class FontFixture : public ::testing::Test {
protected:
    static constexpr int32_t kDestWidth = 320;
    static constexpr int32_t kDestHeight = 400;
    static constexpr uint8_t kBody = 250;

    void SetUp() override {
        TKX7Font::RegisterMetrics(15, &FontMetrics15);
        TKX7Font::RegisterMetrics(16, &FontMetrics16);
        library = new TKX7Library(nullptr);
        MakeFontImage(u"15test", FontMetrics15, 1);
        MakeFontImage(u"16test", FontMetrics16, 120);
        regular = new TKX7Font(library, TKX7Name(u"15test"));
        bold = new TKX7Font(library, TKX7Name(u"16test"));
        dest = MakeSurface(u"dest", kDestWidth, kDestHeight);
    }

    void TearDown() override { delete library; }

    TKX7ImageData* MakeSurface(const String& name, int32_t w, int32_t h) {
        TImageNode* node = library->CreateImage(TKX7Name(name), static_cast<uint16_t>(w),
                                                static_cast<uint16_t>(h));
        return library->LockImageData(node);
    }

    static int32_t SlotOf(char16_t c) { return c <= 127 ? c - 32 : c - 64; }

    static uint8_t InkOf(const TKX7Font* font, char16_t c, uint8_t base) {
        (void)font;
        return static_cast<uint8_t>(base + SlotOf(c) % 100);
    }

    uint8_t BaseOf(const TKX7Font* font) const { return font == regular ? 1 : 120; }

    // The top row of every glyph's ink carries an index of its own slot, the rows below the
    // body index; the background stays transparent.
    void MakeFontImage(const String& name, const TKX7FontMetrics& m, uint8_t base) {
        const int32_t width = FontRowWidth(m, 0) > 700 ? FontRowWidth(m, 0) : 700;
        TKX7ImageData* image = MakeSurface(name, width, 5 * m.RowPitch + m.CellHeight);
        image->SetTransparency(0, true);
        for (int32_t s = 0; s < KX7GlyphSlots; ++s) {
            const TKX7Glyph& g = m.Glyphs[s];
            const int32_t top = (s / KX7GlyphsPerRow) * m.RowPitch;
            image->FillRect({g.X, top, g.X + g.Width, top + 1},
                            static_cast<uint8_t>(base + s % 100));
            image->FillRect({g.X, top + 1, g.X + g.Width, top + m.CellHeight}, kBody);
        }
    }

    void ClearDest() {
        dest->FillRect({0, 0, kDestWidth, kDestHeight}, 0);
        dest->ClearDamage();
    }

    bool DestHasInk() {
        for (int32_t y = 0; y < kDestHeight; ++y)
            for (int32_t x = 0; x < kDestWidth; ++x)
                if (dest->GetPixel({x, y}) != 0)
                    return true;
        return false;
    }

    // Expects the glyphs of Text side by side from Pen in Font: the top row of each cell's
    // first ink column carries the glyph's own index, and its background column does not.
    void ExpectGlyphs(const TKX7Font* font, const String& text, TPoint pen) {
        for (char16_t c : text) {
            const int32_t s = SlotOf(c);
            EXPECT_EQ(dest->GetPixel({pen.X + 1, pen.Y}), InkOf(font, c, BaseOf(font)))
                << "glyph '" << static_cast<char>(c) << "' at " << pen.X << "," << pen.Y;
            EXPECT_NE(dest->GetPixel({pen.X, pen.Y}), InkOf(font, c, BaseOf(font)))
                << "glyph '" << static_cast<char>(c) << "' starts left of " << pen.X;
            pen.X += font->Glyphs[s].Width + 2;
        }
    }

    TKX7Library* library = nullptr;
    TKX7Font* regular = nullptr;
    TKX7Font* bold = nullptr;
    TKX7ImageData* dest = nullptr;
};
