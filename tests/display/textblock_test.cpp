// Text block layout over synthetic fonts of tables 15 ("r") and 16 ("b"): where each glyph
// lands, the counts, widths and heights, escapes, breaks, alignment and the background.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/TxtBlock.h"
#include "display/support/FontFixture.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"

namespace {

class TextBlockTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        block = std::make_unique<TTextBlock>(regular, u"r");
        block->AddFont(bold, u"b");
    }

    struct Result {
        int32_t Count, Width, Height;
    };

    // With draw false DrawEx gets a null surface and only measures; with reset false it goes on in
    // the font the previous call ended with.
    Result Lay(const String& text, TRect rect, bool draw = true, bool reset = true) {
        ClearDest();
        Result r{};
        r.Count = block->DrawEx(draw ? dest : nullptr, rect, text.c_str(), nullptr, reset, r.Width,
                                r.Height);
        return r;
    }

    // A block without a current font paints its background and lays nothing out.
    void ExpectOnlyBackground(TTextBlock& Block, bool Reset) {
        Block.Background->Mode = 1;
        Block.Background->Color = 9;
        int32_t w = -1, h = -1;
        ClearDest();
        EXPECT_EQ(Block.DrawEx(dest, {0, 0, 10, 10}, u"AB", nullptr, Reset, w, h), 0);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(dest->GetPixel({9, 9}), 9);
    }

    std::unique_ptr<TTextBlock> block;
};

// Text written character by character: B is the escape of font "b", R that of "r".
const String kB = u"\\b";
const String kR = u"\\r";

TEST_F(TextBlockTest, SingleLineAndWrapAtSpace) {
    Result r = Lay(u"AB", {0, 0, 200, 100});
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(r.Width, 48);
    EXPECT_EQ(r.Height, 40);
    ExpectGlyphs(regular, u"AB", {6, 6});

    // The margins leave 48 of the 60 pixels. AB takes 36 and " AB" would add 42, so the line
    // breaks at the space, which counts as consumed but adds no width: 36 + 12 = 48.
    r = Lay(u"AB AB", {0, 0, 60, 200});
    EXPECT_EQ(r.Count, 5);
    EXPECT_EQ(r.Width, 48);
    EXPECT_EQ(r.Height, 68);
    ExpectGlyphs(regular, u"AB", {6, 6});
    ExpectGlyphs(regular, u"AB", {6, 34});
    EXPECT_EQ(dest->GetPixel({43, 6}), 0); // the break space is not drawn

    const Result measured = Lay(u"AB AB", {0, 0, 60, 200}, false);
    EXPECT_EQ(measured.Count, 5);
    EXPECT_EQ(measured.Width, 48);
    EXPECT_EQ(measured.Height, 68);
    EXPECT_FALSE(DestHasInk());

    // Two spaces: the first stays on the line, the second is consumed at the break.
    r = Lay(u"AB  AB", {0, 0, 60, 200});
    EXPECT_EQ(r.Width, 54);
    ExpectGlyphs(regular, u"AB", {6, 34});
}

TEST_F(TextBlockTest, HardBreaksAndEmptyLines) {
    // CR LF makes one break, yet both units are counted.
    EXPECT_EQ(Lay(u"AB\r\nAB", {0, 0, 200, 200}).Count, 6);
    ExpectGlyphs(regular, u"AB", {6, 34});
    EXPECT_EQ(Lay(u"AB\rAB", {0, 0, 200, 200}).Count, 5);

    block->LineGap = 10;
    // The first line takes 28 plus the gap of 10, the empty one 28 without a gap, so B lands at 6
    // + 38 + 28 = 72. No gap follows the last line: 72 + 28 + 6 = 106.
    Result r = Lay(u"A\r\rB", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"A", {6, 6});
    ExpectGlyphs(regular, u"B", {6, 72});
    EXPECT_EQ(r.Height, 106);

    // An empty line made by the escape does get the gap, which moves B down by 10 more.
    r = Lay(u"A\\n\\NB", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"B", {6, 82});
    EXPECT_EQ(r.Height, 116);

    // Measuring gives the same height as drawing, also over empty lines.
    EXPECT_EQ(Lay(u"A\r\rB", {0, 0, 200, 200}, false).Height, 106);
}

TEST_F(TextBlockTest, FontSwitchesAndCarryOver) {
    Result r = Lay(u"A" + kB + u"A" + kR + u"A", {0, 0, 200, 100});
    ExpectGlyphs(regular, u"A", {6, 6});
    ExpectGlyphs(bold, u"A", {25, 6});
    ExpectGlyphs(regular, u"A", {48, 6});
    EXPECT_EQ(r.Width, 73);

    Lay(u"A" + kB, {0, 0, 200, 100});
    r = Lay(u"A", {0, 0, 200, 100}, true, false);
    ExpectGlyphs(bold, u"A", {6, 6});
    EXPECT_EQ(r.Width, 35);
    EXPECT_EQ(r.Height, 50);

    // A letter that names no font is laid out as text; the backslash vanishes.
    r = Lay(u"A\\xA", {0, 0, 200, 100});
    // The count includes the backslash that is not drawn.
    EXPECT_EQ(r.Count, 4);
    EXPECT_EQ(r.Width, 61);
    ExpectGlyphs(regular, u"xA", {25, 6});
}

TEST_F(TextBlockTest, PenEscapes) {
    // From the pen at 25 after A, \t moves on by its number (45), \T goes to that distance from
    // the left margin (106), \p adds one pixel and character 1 adds 12. A Width of -1 means
    // unchecked. The last text is split in two literals because B would otherwise be read as a hex
    // digit.
    struct Case {
        String Text;
        int32_t BAt;
        int32_t Width;
    } cases[] = {
        {u"A\\t20B", 45, -1},
        {u"A\\T100B", 106, 129},
        {u"A\\pB", 26, -1},
        {String(u"A\x01"
                u"B"),
         37, -1},
    };
    for (const Case& c : cases) {
        const Result r = Lay(c.Text, {0, 0, 300, 100});
        ExpectGlyphs(regular, u"B", {c.BAt, 6});
        if (c.Width >= 0) {
            EXPECT_EQ(r.Width, c.Width);
        }
    }
    // Too few digits: value 0, the rest is text.
    Lay(u"A\\t5xB", {0, 0, 300, 100});
    // The lone digit is consumed too: x follows A directly.
    ExpectGlyphs(regular, u"xB", {25, 6});
}

TEST_F(TextBlockTest, SoftHyphensAndCutsInsideWords) {
    // AB and the hyphen take 45 of the 60 inner pixels, the whole word 71, so the word breaks at
    // the mark and the hyphen becomes visible.
    Result r = Lay(u"AB`CD", {0, 0, 72, 200});
    ExpectGlyphs(regular, u"AB-", {6, 6});
    ExpectGlyphs(regular, u"CD", {6, 34});
    EXPECT_EQ(r.Width, 57);

    r = Lay(u"AB`CD", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"ABCD", {6, 6});
    EXPECT_EQ(r.Width, 83);

    Lay(u"A`B", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"AB", {6, 6});

    r = Lay(u"ABCD", {0, 0, 72, 200});
    ExpectGlyphs(regular, u"AB", {6, 6});
    ExpectGlyphs(regular, u"CD", {6, 34});

    r = Lay(u"AB", {0, 0, 42, 100});
    // A alone would fit into the 30 inner pixels, but a two-letter word is not cut. Lines that
    // take nothing advance by 28 until the bottom: 3 * 28 + 12 = 96.
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Height, 96);
    EXPECT_FALSE(DestHasInk());
}

// A word cut just after an escape ends the line before the whole escape, which then begins
// the next line: nothing of it is drawn twice or left over as a letter.
TEST_F(TextBlockTest, CutsInsideWordsKeepEscapesWhole) {
    // A, B and the unknown escape x fit into the inner right edge 60, C does not.
    Result r = Lay(u"AB\\xC", {0, 0, 66, 200});
    EXPECT_EQ(r.Count, 5);
    ExpectGlyphs(regular, u"AB", {6, 6});
    EXPECT_EQ(dest->GetPixel({43, 6}), 0) << "x drawn on the first line";
    ExpectGlyphs(regular, u"xC", {6, 34});
    EXPECT_EQ(r.Width, 48);

    // A, B, C and the switch to "b" fit into 66; D in table 16 does not.
    r = Lay(u"ABC" + kB + u"D", {0, 0, 72, 200});
    EXPECT_EQ(r.Count, 6);
    ExpectGlyphs(regular, u"ABC", {6, 6});
    ExpectGlyphs(bold, u"D", {6, 34});

    // A pen escape with its digits is one unit too.
    r = Lay(u"AB\\t05C", {0, 0, 66, 200});
    EXPECT_EQ(r.Count, 7);
    ExpectGlyphs(regular, u"AB", {6, 6});
    ExpectGlyphs(regular, u"C", {11, 34});
}

TEST_F(TextBlockTest, NilFirstFontLaysOutNothing) {
    TTextBlock none(nullptr, u"r");
    ExpectOnlyBackground(none, true);
    int32_t w = -1, h = -1;
    none.AddFont(regular, u"b");
    EXPECT_EQ(none.DrawEx(nullptr, {0, 0, 200, 100}, u"A\\bA", nullptr, true, w, h), 0);
}

// Characters without a glyph move the pen by nothing when drawn, so they take no room when
// measured: an aligned line still ends at the inner edge, and Width is what is drawn.
TEST_F(TextBlockTest, CharactersWithoutAGlyphTakeNoRoom) {
    const String text = u"A\u2019\tB";
    block->Alignment = 1;
    Result r = Lay(text, {0, 0, 200, 200});
    ExpectGlyphs(regular, u"AB", {158, 6});
    EXPECT_EQ(r.Width, 48);
    block->Alignment = 2;
    Lay(text, {0, 0, 200, 200});
    ExpectGlyphs(regular, u"AB", {82, 6});
    block->Alignment = 0;
    r = Lay(text, {0, 0, 200, 200});
    ExpectGlyphs(regular, u"AB", {6, 6});
    EXPECT_EQ(r.Width, 48);
    EXPECT_EQ(r.Count, 4);
}

TEST_F(TextBlockTest, Alignments) {
    block->Alignment = 1;
    Lay(u"AB", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"AB", {158, 6});
    block->Alignment = 2;
    Lay(u"AB", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"AB", {82, 6});
    // The odd spare pixel goes to the right: (201 - 48) / 2 is 76, plus the margin 82.
    Lay(u"AB", {0, 0, 201, 200});
    ExpectGlyphs(regular, u"AB", {82, 6});
    block->Alignment = 7; // counts as left
    Lay(u"AB", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"AB", {6, 6});

    block->Alignment = 3;
    // "A A A" takes 69 of 88 pixels. The 19 left over are shared by two gaps, the first getting 10
    // and the second 9. A line of a single word has no gap to stretch.
    Lay(u"A A A A AAAA", {0, 0, 100, 200});
    ExpectGlyphs(regular, u"A", {6, 6});
    ExpectGlyphs(regular, u"A", {41, 6});
    ExpectGlyphs(regular, u"A", {75, 6});
    ExpectGlyphs(regular, u"A", {6, 34});
    ExpectGlyphs(regular, u"AAAA", {6, 62});

    // A line ended by a hard break is not stretched.
    Lay(u"A A\\n B", {0, 0, 200, 200});
    ExpectGlyphs(regular, u"A A", {6, 6});
}

TEST_F(TextBlockTest, BottomEdgeIndentAndEmptyCases) {
    Result r = Lay(u"A\rB\rC", {0, 0, 200, 68});
    EXPECT_EQ(r.Count, 4);
    EXPECT_EQ(r.Height, 68);
    EXPECT_EQ(Lay(u"A\rB\rC", {0, 0, 200, 67}).Count, 2);

    block->ContinuationIndent = 5;
    r = Lay(u"AB AB AB", {0, 0, 60, 200});
    ExpectGlyphs(regular, u"AB", {6, 6});
    ExpectGlyphs(regular, u"AB", {11, 34});
    ExpectGlyphs(regular, u"AB", {11, 62});
    EXPECT_EQ(r.Width, 53);
    block->ContinuationIndent = 0;

    r = Lay(u"", {0, 0, 200, 200});
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Width, 12);
    EXPECT_EQ(r.Height, 12);

    TTextBlock fresh(regular, u"r");
    ExpectOnlyBackground(fresh, false);
}

TEST_F(TextBlockTest, LimitAndBackslashAtTheEnd) {
    const String text = u"AB AB AB";
    for (int limit = 0; limit <= 8; ++limit) {
        int32_t w = 0, h = 0;
        const int32_t n =
            block->DrawEx(nullptr, {0, 0, 60, 400}, text.c_str(), text.c_str() + limit, true, w, h);
        EXPECT_LE(n, limit);
    }
    Result r = Lay(u"AB\\", {0, 0, 200, 100});
    EXPECT_EQ(r.Count, 3);
    ExpectGlyphs(regular, u"AB\\", {6, 6});

    r = Lay(u"A\\\\B", {0, 0, 200, 100});
    ExpectGlyphs(regular, u"A\\B", {6, 6});
}

TEST_F(TextBlockTest, NonPositiveAdvancesStillEnd) {
    // A line that takes nothing advances by at least one pixel, so the layout reaches the
    // bottom instead of looping.
    block->EmptyLineHeight = 0;
    EXPECT_EQ(Lay(u"AB", {0, 0, 42, 100}).Count, 0);
    block->EmptyLineHeight = -5;
    // This gap cancels the line height of 28, and the text must still be consumed to its end.
    block->LineGap = -28;
    const Result r = Lay(u"A\rB\rC", {0, 0, 200, 100});
    EXPECT_EQ(r.Count, 5);
}

TEST_F(TextBlockTest, Backgrounds) {
    TKX7ImageData* source = MakeSurface(u"bgsrc", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            source->FillRect({x, y, x + 1, y + 1}, static_cast<uint8_t>(1 + (x + y * 3) % 200));
    TBGArea area;
    area.Mode = 2;
    area.Image = source;
    area.Offset = {10, 20};
    ClearDest();
    // Offset names the source pixel shown at the rectangle's corner: (5, 5) shows (10, 20).
    area.Draw(dest, {5, 5, 25, 15});
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 25; ++x)
            ASSERT_EQ(dest->GetPixel({x, y}), source->GetPixel({x + 5, y + 15}));
    EXPECT_EQ(dest->GetPixel({25, 5}), 0);

    block->Background->Mode = 1;
    block->Background->Color = 77;
    block->FullRectBackground = false;
    // Without the full rectangle the background leaves the margins free and covers 6 to 33.
    Lay(u"", {0, 0, 40, 40});
    EXPECT_EQ(dest->GetPixel({5, 5}), 0);
    EXPECT_EQ(dest->GetPixel({6, 6}), 77);
    EXPECT_EQ(dest->GetPixel({33, 33}), 77);
    EXPECT_EQ(dest->GetPixel({34, 34}), 0);
}

} // namespace
