// The trivia tool: page sources, header and text lines, records, the page-fit estimate, and the
// file the build made, read back with the saver's reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TriviaCheck.h"
#include "TriviaLayoutFit.h"
#include "TriviaMake.h"
#include "TriviaPack.h"
#include "app/ObfText.h"
#include "platform/system/Text.h"

namespace {

// Joins records as the reader does.
std::string Join(const std::vector<std::string>& records) {
    // The first record stands as it is; each later one loses its leading plus sign and gets back
    // the space the split removed, so "a" and "+b" give "a b".
    std::string line = records.at(0);
    for (size_t i = 1; i < records.size(); ++i)
        line += " " + records[i].substr(1);
    return line;
}

// Gives "Start" followed by count words in the order icicles, snow, snow. The uneven word lengths
// move the split points about; 60 words already make 365 characters, more than one record holds.
std::string Words(size_t count) {
    std::string s = "Start";
    for (size_t i = 0; i < count; ++i)
        s += i % 3 ? " snow" : " icicles";
    return s;
}

// The process id in the name keeps test processes running side by side from writing to the same
// file. Removing the file is left to the caller.
String WriteTemp(const std::vector<uint8_t>& data, const char* name) {
    const auto path =
        std::filesystem::path(::testing::TempDir()) / (std::to_string(getpid()) + "_" + name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anyone opens the returned path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    return FromUtf8(path.string());
}

} // namespace

TEST(TriviaRecords, LongLinesSplitAtSpacesIntoContinuationRecords) {
    EXPECT_EQ(SplitIntoRecords("short line"), std::vector<std::string>{"short line"});
    for (size_t words : {size_t{60}, size_t{100}, size_t{200}}) {
        const std::string line = Words(words);
        const auto records = SplitIntoRecords(line);
        EXPECT_GT(records.size(), 1u);
        for (size_t i = 0; i < records.size(); ++i) {
            // The limit of 254 includes the plus sign of a continuation, which leaves 253
            // characters for its text.
            EXPECT_LE(records[i].size(), 254u);
            EXPECT_EQ(records[i][0] == '+', i > 0);
        }
        EXPECT_EQ(Join(records), line);
    }
    // Exactly 254 characters stay one record; 255 split.
    const std::string at254 = std::string(200, 'a') + " " + std::string(53, 'b');
    EXPECT_EQ(SplitIntoRecords(at254).size(), 1u);
    // The split falls on the space at position 200, and the plus sign takes its place: 200
    // characters, then 1 + 54.
    EXPECT_EQ(SplitIntoRecords(at254 + "b"),
              (std::vector<std::string>{std::string(200, 'a'), "+" + std::string(54, 'b')}));
}

TEST(TriviaRecords, LinesTheReaderWouldMisreadAreRefused) {
    // Each line here has no valid split. An empty line gives no record to mark, and a leading plus
    // sign would read as a continuation. A word of 254 characters needs 255 with its plus sign,
    // and a space after 254 characters would leave a continuation with no text.
    EXPECT_THROW(SplitIntoRecords(""), TriviaError);
    EXPECT_THROW(SplitIntoRecords("+plus"), TriviaError);
    EXPECT_THROW(SplitIntoRecords("x " + std::string(254, 'w')), TriviaError);
    EXPECT_THROW(SplitIntoRecords(std::string(254, 'a') + " "), TriviaError);
}

TEST(TriviaRecords, APackedFileReadsBackThroughTheSaversReader) {
    // The lines mix the cases that matter to the reader: a header, a text long enough to need
    // several records, a very short line and a character above ASCII, stored as the single byte
    // E9.
    const std::vector<std::string> lines{"0104020030128000600120", Words(120), "01", "Caf\xE9"};
    const auto data = PackTriviaFile(lines);
    EXPECT_TRUE(ObfIsScrambled(data.size()));
    const String name = WriteTemp(data, "trivia_pack.dat");
    EXPECT_TRUE(CheckTriviaRoundTrip(name, lines).empty());
    // Lines in the file beyond the expected ones count as a difference too.
    EXPECT_FALSE(CheckTriviaRoundTrip(name, {lines[0]}).empty());
    std::filesystem::remove(ToUtf8(name));
}

TEST(TriviaLines, HeaderColumnsAreZeroPaddedWithTheirOffsets) {
    TTriviaLayout l;
    l.FontSet = 1;
    l.LineSpacing = 4;
    l.SideMargin = 20;
    l.TopMargin = 30;
    l.Shift = 0;
    l.OrnamentX = 500;
    l.OrnamentY = 20;
    // The fields have widths 2, 2, 3, 3, 3, 3, 3 and 3, 22 digits in all. Shift is stored plus 128
    // and both ornament coordinates plus 100, so that negative values need no sign: shift 0 gives
    // 128, and the place 500, 20 gives 600 and 120. Below, -20 gives 108 and -100 gives 000.
    EXPECT_EQ(TriviaHeaderLine(l), "0104020030128000600120");
    l.Shift = -20;
    l.Ornament = 12;
    l.OrnamentX = -100;
    l.OrnamentY = 480;
    EXPECT_EQ(TriviaHeaderLine(l), "0104020030108012000580");
}

TEST(TriviaSources, PagesParagraphsAndLayouts) {
    const auto pages = ParseTriviaSource("# a comment\n"
                                         "page font=2 gap=3 side=50 top=60 shift=-8 ornament=4 "
                                         "at=400,300 title=left\n"
                                         "title  Snow   Days \n"
                                         "First  line\n"
                                         "goes on.\n"
                                         "\n"
                                         "Second \xC3\xA9t\xC3\xA9.\n"
                                         "page ornament=7 at=below\n"
                                         "title B\n"
                                         "Text.\n",
                                         "x.txt");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Where, "x.txt:2");
    EXPECT_EQ(pages[0].Title, "Snow Days");
    // Source lines that follow each other join with one space, a blank line starts a new
    // paragraph, and UTF-8 input becomes one byte per character.
    EXPECT_EQ(pages[0].Paragraphs,
              (std::vector<std::string>{"First line goes on.", "Second \xE9t\xE9."}));
    const TTriviaLayout& l = pages[0].Layout;
    EXPECT_EQ(l.FontSet, 2);
    EXPECT_EQ(l.Shift, -8);
    EXPECT_EQ(l.Ornament, 4);
    EXPECT_EQ(l.OrnamentY, 300);
    EXPECT_FALSE(l.CentreTitle);
    // A blank line after the title and between paragraphs: neither looks like a wrapped line.
    EXPECT_EQ(TriviaTextLine(pages[0], 0),
              "\\bSnow Days\\n\\n\\rFirst line goes on.\\n\\nSecond \xE9t\xE9.");
    // The second argument goes into the title's \T mark as three digits. The page above has
    // title=left and so carries no such mark.
    EXPECT_EQ(TriviaTextLine(pages[1], 7), "\\b\\T007B\\n\\n\\rText.");
    EXPECT_EQ(pages[1].Layout.SideMargin, 40);
    EXPECT_TRUE(pages[1].Layout.OrnamentBelow);
}

TEST(TriviaSources, MistakesNameTheirLine) {
    // A bad character is reported at its own line, but a page without text at the line that opens
    // it. A backslash followed by n is refused in a source because the text line uses that pair as
    // its line break.
    const struct {
        const char* Source;
        const char* Message;
    } cases[] = {
        {"page\ntitle T\nIt\xE2\x80\x99s.\n", "x.txt:3: the character U+2019 has no glyph"},
        {"page\ntitle T\nNo \\n here.\n", "is markup"},
        {"page font=4\n", "font \"4\" must be a number from 1 to 3"},
        {"page ornament=3\ntitle T\nx\n", "needs its place"},
        {"page colour=red\n", "unknown layout setting"},
        {"page titlegap=none\n", "unknown layout setting \"titlegap=none\""},
        {"page\ntitle T\n", "x.txt:1: a page needs a title and some text"},
        {"stray text\n", "text before the first page"},
    };
    for (const auto& c : cases) {
        try {
            ParseTriviaSource(c.Source, "x.txt");
            ADD_FAILURE() << "accepted: " << c.Source;
        } catch (const TriviaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

TEST(TriviaFit, TheEstimateFollowsTheTextBlocksLineRules) {
    TTriviaLayout l;
    l.SideMargin = 100;
    l.TopMargin = 40;
    l.LineSpacing = 2;
    // Table 15: A is 17 + 2 wide, a space 6; the inner width is 440.
    const TPageFit fit = EstimatePageFit(l, u"\\bAA\\n\\rA A");
    ASSERT_EQ(fit.Lines.size(), 2u);
    // Two letters make 38 pixels, 100 to 138. The second line is 19 + 6 + 19 = 44 wide and starts
    // at 70: the top at 40, a line height of 28 and the spacing of 2.
    EXPECT_EQ(fit.Lines[0], (TRect{100, 40, 138, 68}));
    EXPECT_EQ(fit.Lines[1], (TRect{100, 70, 144, 98}));
    EXPECT_TRUE(fit.Problems.empty());

    l.Shift = 30; // the whole text moves 30 pixels right
    // The \T mark adds 10 pixels in front of the letter and the rectangle includes them: 130 + 10
    // + 19 = 159.
    EXPECT_EQ(EstimatePageFit(l, u"\\T010A").Lines.at(0), (TRect{130, 40, 159, 68}));

    String many;
    for (int i = 0; i < 200; ++i)
        many += u"Snowflake ";
    many += u"end";
    const TPageFit full = EstimatePageFit(l, many);
    ASSERT_FALSE(full.Problems.empty());
    EXPECT_NE(full.Problems[0].find("falls off the bottom"), std::string::npos);

    // A run of letters without a space offers no place to wrap, so it is reported as too wide.
    EXPECT_NE(EstimatePageFit(l, String(40, u'W')).Problems.at(0).find("does not fit"),
              std::string::npos);
}

TEST(TriviaFit, OrnamentsStayOffTheTextAndOnTheParchment) {
    TTriviaLayout l;
    l.SideMargin = 100;
    l.TopMargin = 40;
    l.Ornament = 5; // 83 x 84
    l.OrnamentX = 300;
    l.OrnamentY = 200;
    EXPECT_TRUE(EstimatePageFit(l, u"Short text.").Problems.empty());
    // The ornament now spans 50 to 134 from top to bottom and meets the first text line, 40 to 68.
    // The text must also be long enough to reach x = 300, hence the longer sentence.
    l.OrnamentY = 50;
    EXPECT_NE(EstimatePageFit(l, u"Short text that reaches across the page.")
                  .Problems.at(0)
                  .find("covers the text"),
              std::string::npos);
    // 400 + 84 = 484 passes the lower edge.
    l.OrnamentY = 400;
    EXPECT_NE(EstimatePageFit(l, u"Short.").Problems.at(0).find("leaves the parchment"),
              std::string::npos);
}

TEST(TriviaFit, OnlyCharactersWithGlyphsPass) {
    EXPECT_TRUE(TriviaHasGlyph(u'a'));
    EXPECT_TRUE(TriviaHasGlyph(u'\u00FF'));
    EXPECT_TRUE(TriviaHasGlyph(u'\u0160'));
    EXPECT_FALSE(TriviaHasGlyph(u'\u2019'));
    EXPECT_FALSE(TriviaHasGlyph(u'\u0085'));
    TTriviaPage page;
    page.Where = "p";
    page.Title = "T";
    page.Paragraphs = {"x"};
    // The text line is handed in directly, since the source parser refuses such a character
    // earlier. The page's own paragraph is harmless, so the one problem found shows that the
    // finished line is what gets checked.
    const std::string text = "\\bT\\n\\rIt\x92s";
    const auto problems =
        CheckTriviaPage(page, TriviaHeaderLine(page.Layout), text, EstimatePageFit);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("has no glyph"), std::string::npos);
}

TEST(TriviaFile, TheBuiltFileHoldsEveryPage) {
    const auto lines = TObfText::LoadLines(FromUtf8(VLS_TRIVIA_FILE));
    // Fatal, because the loop reads line i + 1 for each header at i.
    ASSERT_EQ(lines->Count() % 2, 0);
    EXPECT_GE(lines->Count() / 2, 160);
    EXPECT_LE(lines->Count() / 2, 255);
    for (int32_t i = 0; i < lines->Count(); i += 2) {
        const String& header = lines->Strings(i);
        ASSERT_EQ(header.size(), 22u) << i;
        for (char16_t c : header)
            ASSERT_TRUE(c >= u'0' && c <= u'9') << i;
        const String& text = lines->Strings(i + 1);
        EXPECT_EQ(text.substr(0, 2), u"\\b") << i;
        for (char16_t c : text)
            ASSERT_TRUE(TriviaHasGlyph(c)) << i;
    }
}

TEST(TriviaFit, TheSaversTextBlockAgreesWithTheEstimate) {
    TTriviaLayout l;
    l.FontSet = 3;
    l.SideMargin = 80;
    l.TopMargin = 60;
    l.Shift = -20;
    l.LineSpacing = 4;
    const String text = u"\\b\\T100Winter\\n\\rSnow lies deep on the hills, and the lake is "
                        u"frozen from shore to shore.\\nThe geese have gone south.";
    const TPageFit fit = TextBlockPageFit(l, text);
    // The message after the macro is evaluated only when the check fails, so at(0) is not reached
    // with an empty list.
    EXPECT_TRUE(fit.Problems.empty()) << fit.Problems.at(0);
    // The title and the last sentence take a line each, so the long sentence between them must
    // wrap at least once.
    EXPECT_GE(fit.Lines.size(), 4u);

    String long_text = text;
    for (int i = 0; i < 12; ++i)
        long_text += u" More snow falls.";
    const TPageFit full = TextBlockPageFit(l, long_text);
    ASSERT_FALSE(full.Problems.empty());
    // Other problems may stand earlier in the list, so every entry is searched. The wording
    // differs from the estimate's, which says "bottom".
    bool falls = false;
    for (const auto& p : full.Problems)
        falls = falls || p.find("falls off the page") != std::string::npos;
    EXPECT_TRUE(falls);
}

TEST(TriviaMake, TheTitleAlwaysKeepsItsBlankLine) {
    TTriviaPage page;
    page.Where = "p";
    page.Title = "Snow";
    page.Paragraphs = {"A short text."};
    page.Layout.Ornament = 5; // 83 x 84
    // With this set the page gives no coordinates and MakeTriviaLines works them out from the
    // measured lines. They reach the header with 100 added: 278 and 240 become 378 and 340, after
    // the ornament number 005.
    page.Layout.OrnamentBelow = true;
    const TTriviaLines made = MakeTriviaLines(page, TextBlockPageFit);
    ASSERT_TRUE(made.Problems.empty()) << made.Problems.at(0);
    EXPECT_NE(made.Text.find("Snow\\n\\n\\r"), std::string::npos);
    // The title at 40..68, the blank line to 96, the text at 96..124: the ornament is centred
    // in the room from 124 to the bottom of the writing area, 440, at (278, 240).
    EXPECT_EQ(made.Header.substr(13), "005378340");

    // As the text grows, every page that passes keeps the blank line under its title and
    // between its paragraphs; the first one too long for it is refused, not squeezed so that
    // its title touches its text.
    page.Layout.Ornament = 0;
    page.Layout.OrnamentBelow = false;
    bool refused = false;
    // Adds one word per round and stops at the first refusal, so each length up to the limit is
    // tried. The paragraphs are set afresh every time because the inner loop appends to them.
    for (int words = 1; words < 200 && !refused; ++words) {
        page.Paragraphs = {"Snow", "Ice"};
        for (int i = 0; i < words; ++i)
            page.Paragraphs[0] += " falls";
        const TTriviaLines grown = MakeTriviaLines(page, TextBlockPageFit);
        refused = !grown.Problems.empty();
        if (!refused) {
            EXPECT_NE(grown.Text.find("Snow\\n\\n\\r"), std::string::npos) << words;
            EXPECT_NE(grown.Text.find("falls\\n\\nIce"), std::string::npos) << words;
        }
    }
    // Shows that the limit was really reached; if all 199 lengths had passed, the refusal would
    // have gone untested.
    EXPECT_TRUE(refused);
}
