// Bitmap fonts: metric tables, names, the character-to-slot rule, drawing and measuring.
#include <gtest/gtest.h>

#include "display/support/FontFixture.h"
#include "platform/system/Exceptions.h"

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class FontTest : public FontFixture {};

TEST_F(FontTest, TablesFollowTheColumnRule) {
    struct Entry {
        int Slot;
        int X15, W15, X16, W16, X17, W17;
    } entries[] = {
        {0, 1, 4, 1, 7, 1, 9},           {13, 134, 7, 177, 9, 201, 13},
        {16, 159, 10, 209, 16, 241, 18}, {33, 19, 17, 27, 21, 32, 22},
        {65, 9, 8, 12, 19, 11, 13},      {95, 345, 10, 514, 13, 524, 15},
        {96, 1, 6, 1, 11, 1, 11},        {191, 351, 8, 592, 16, 530, 18},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(FontMetrics15.Glyphs[e.Slot].X, e.X15) << e.Slot;
        EXPECT_EQ(FontMetrics15.Glyphs[e.Slot].Width, e.W15) << e.Slot;
        EXPECT_EQ(FontMetrics16.Glyphs[e.Slot].X, e.X16) << e.Slot;
        EXPECT_EQ(FontMetrics16.Glyphs[e.Slot].Width, e.W16) << e.Slot;
        EXPECT_EQ(FontMetrics17.Glyphs[e.Slot].X, e.X17) << e.Slot;
        EXPECT_EQ(FontMetrics17.Glyphs[e.Slot].Width, e.W17) << e.Slot;
    }
    // The same widths are asserted at compile time in the art table tests; here a mismatch reports
    // the actual number.
    int widest[3] = {};
    const TKX7FontMetrics* tables[3] = {&FontMetrics15, &FontMetrics16, &FontMetrics17};
    for (int t = 0; t < 3; ++t)
        for (int row = 0; row < KX7GlyphRows; ++row)
            widest[t] = std::max(widest[t], FontRowWidth(*tables[t], row));
    EXPECT_EQ(widest[0], 522);
    EXPECT_EQ(widest[1], 672);
    EXPECT_EQ(widest[2], 684);
}

TEST_F(FontTest, WidthsAndExtents) {
    EXPECT_EQ(regular->CellHeight, 28);
    EXPECT_EQ(regular->RowPitch, 28);
    EXPECT_EQ(regular->TextWidth(u""), 0);
    // A character counts its glyph width plus 2. A space is slot 0, 4 wide in font 15, giving 6;
    // "0" is slot 16, 10 wide, giving 12.
    EXPECT_EQ(regular->TextWidth(u" "), 6);
    EXPECT_EQ(regular->TextWidth(u"0"), 12);
    EXPECT_EQ(regular->TextWidth(u"-"), 9);
    EXPECT_EQ(bold->TextWidth(u" "), 9);
    EXPECT_EQ(bold->TextWidth(u"0"), 18);
    // The metrics must be registered before a font of that number is created, or the constructor
    // throws "Font not loaded".
    TKX7Font::RegisterMetrics(17, &FontMetrics17);
    // Without a library there is no image, but the leading 17 of the name still selects the
    // metrics for measuring.
    TKX7Font measuring(nullptr, TKX7Name(u"17any"));
    EXPECT_EQ(measuring.TextWidth(u" "), 11);
    EXPECT_EQ(measuring.TextWidth(u"0"), 20);

    EXPECT_EQ(regular->TextExtent({3, 4}, u""), (TRect{3, 4, 3, 4}));
    // The extent starts at the given point: 3 + 6 = 9 on the right and 4 + 28 = 32 at the bottom.
    // Empty text has no height either.
    EXPECT_EQ(regular->TextExtent({3, 4}, u" "), (TRect{3, 4, 9, 32}));
    // Characters without a glyph count 2 in the width.
    for (char16_t c : {u'\t', u'\n', char16_t(0x80), char16_t(0x9F), char16_t(0x2019)})
        EXPECT_EQ(regular->TextWidth(String(1, c)), 2);
}

TEST_F(FontTest, DrawTextCopiesCellsAndMovesThePen) {
    ClearDest();
    TPoint pos{10, 5};
    regular->DrawText(pos, dest, u"AB");
    // The pen moves by the text width, 10 + 36 = 46, and stays on its line.
    EXPECT_EQ(pos, (TPoint{46, 5}));
    EXPECT_EQ(regular->TextWidth(u"AB"), 36);
    ExpectGlyphs(regular, u"AB", {10, 5});
    // The cell of "A" is 19 wide and 28 high: its ink spans rows 5..32.
    EXPECT_EQ(dest->GetPixel({11, 32}), kBody);
    EXPECT_EQ(dest->GetPixel({11, 33}), 0);

    // Glyphless characters neither draw nor move.
    ClearDest();
    // DrawText changes the point it is given, so it is set again before each call.
    pos = {10, 5};
    regular->DrawText(pos, dest, u"\t\n\x0080\x2019");
    EXPECT_EQ(pos, (TPoint{10, 5}));
    EXPECT_FALSE(DestHasInk());

    // U+0160 draws slot 95 (like 127); U+0161 and U+00A0 draw slot 96.
    struct Mapped {
        char16_t C;
        int Slot;
    } mapped[] = {{0x0160, 95}, {127, 95}, {0x0161, 96}, {0x00A0, 96}};
    for (const Mapped& m : mapped) {
        ClearDest();
        pos = {20, 20};
        regular->DrawText(pos, dest, String(1, m.C));
        // The cell is copied with its left edge at the pen, so the glyph starts one column
        // further, at 21. The fixture's ink there tells the slot: 95 gives 96, and 96 gives 97.
        EXPECT_EQ(dest->GetPixel({21, 20}), 1 + m.Slot % 100) << int(m.C);
        EXPECT_EQ(pos.X, 20 + FontMetrics15.Glyphs[m.Slot].Width + 2);
    }

    // A font without an image measures but draws nothing.
    TKX7Font measuring(nullptr, TKX7Name(u"15x"));
    ClearDest();
    pos = {0, 0};
    measuring.DrawText(pos, dest, u"AB");
    EXPECT_FALSE(DestHasInk());
}

TEST_F(FontTest, CreationFailuresLeaveNothing) {
    struct Case {
        const char16_t* Name;
        const char16_t* Message; // nullptr: the platform's conversion error
    } cases[] = {
        {u"41abcdef", u"Invalid font name"},
        {u"-1abcdef", u"Invalid font name"},
        {u"07abcdef", u"Font not loaded"},
        {u"abcdefgh", nullptr},
    };
    for (const Case& c : cases) {
        // The font joins its owner's components while being built, so an equal count afterwards
        // shows that a failed constructor took it out again.
        const int32_t before = library->ComponentCount();
        try {
            TKX7Font font(library, TKX7Name(c.Name));
            // ADD_FAILURE does not leave the test, so the count check and the remaining cases
            // still run.
            ADD_FAILURE() << "no exception for " << static_cast<int>(c.Name[0]);
        } catch (const VynFontException& e) {
            // A null message marks the name without leading digits, for which only the conversion
            // error is right; a font exception there ends the test.
            ASSERT_NE(c.Message, nullptr);
            EXPECT_EQ(e.Message(), c.Message);
        } catch (const EConvertError&) {
            EXPECT_EQ(c.Message, nullptr);
        }
        EXPECT_EQ(library->ComponentCount(), before);
    }
    // A plain component is not a library, so it is refused as an owner although the name itself is
    // fine.
    TComponent stranger(nullptr);
    try {
        TKX7Font font(&stranger, TKX7Name(u"15test"));
        ADD_FAILURE() << "no exception";
    } catch (const VynFontException& e) {
        EXPECT_EQ(e.Message(), u"Invalid font owner");
    }
    // The name and its metrics are valid here and only the image is missing, so the error comes
    // from the library and is a KX7Exception.
    EXPECT_THROW(TKX7Font(library, TKX7Name(u"15nosuch")), KX7Exception);
    // Numbers refused in font names, 41 and -1, are refused for registration too.
    EXPECT_THROW(TKX7Font::RegisterMetrics(41, &FontMetrics15), VynFontException);
    EXPECT_THROW(TKX7Font::RegisterMetrics(-1, &FontMetrics15), VynFontException);
}

TEST_F(FontTest, LongNamesAndReferences) {
    MakeSurface(u"15testXY", 530, 200);
    // The image is named "15testXY", yet the longer name finds it, and so does "15testxy" below:
    // only the first eight characters count, and case does not.
    auto* font = new TKX7Font(library, TKX7Name(u"15testXYZW"));
    ASSERT_NE(font->ImageNode, nullptr);
    EXPECT_EQ(font->ImageNode->RefCount, 1);
    TImageNode* node = library->GetImage(TKX7Name(u"15testxy"));
    EXPECT_EQ(node, font->ImageNode);
    EXPECT_EQ(node->RefCount, 2);
    // GetImage added a reference of its own. Unless it is given back, deleting the font would
    // leave the count at 1 and the image would stay.
    library->ReleaseImage(node);
    delete font; // gives its reference back: the image goes
    EXPECT_FALSE(library->ImageExists(TKX7Name(u"15testXY")));
}

} // namespace
