// The trivia lines as the form loads them: the page count and order, every header column
// with its default, clamp and offset, the page text, and the files that give no pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "app/Main.h"
#include "app/ObfText.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "platform/backend/headless/Headless.h"
#include "platform/special_files.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

namespace {

// Stored plain: a trailing empty record, which the reader drops, keeps the size from
// splitting into equal blocks.
std::string Plain(std::string Data) {
    if (ObfIsScrambled(Data.size()))
        Data.push_back('\0');
    return Data;
}

// Header and text records for Pages pages, padded with zeros to at least Size bytes and
// scrambled as the data tool writes them.
std::string PageFile(int Pages, size_t Size = 0) {
    std::vector<std::string> records;
    for (int k = 0; k < Pages; ++k) {
        records.push_back("0102020030128000600120");
        records.push_back("Page " + std::to_string(k));
    }
    std::string data = ObfRecords(records);
    std::vector<uint8_t> bytes(data.begin(), data.end());
    // The larger of the two sizes is taken so that a small Size, such as the default 0, never cuts
    // records off.
    bytes.resize(std::max(bytes.size(), Size), 0);
    // Padding comes before scrambling because it works on the vector itself; the pointer and size
    // handed to ObfScramble must be those of the padded data.
    ObfPadForScrambling(bytes);
    ObfScramble(bytes.data(), bytes.size());
    return std::string(bytes.begin(), bytes.end());
}

// Sets up a real FormSS on the headless backend and calls its loading and lookup methods directly.
// The tests share state through globals: DatPath says where the file lies, and TriviaOrder maps a
// position in the show to a page of the file.
class TriviaLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        ResetWindowSystem();
        InitForms();
        // The global only borrows the object that the fixture's unique_ptr owns. It is set before
        // the form is created and cleared in TearDown, before the fixture's members are destroyed.
        Preferences = prefs.get();
        SetArguments({"vlscrsav", "/c"});
        Application->CreateForm(FormSS);
        DatPath = FromUtf8(Dirs.Data + "/dat/");
    }
    void TearDown() override {
        DoneApplication();
        DoneForms();
        // Cleared by hand once the forms are down, so the next test does not start with a pointer
        // to this test's form.
        FormSS = nullptr;
        ModeFlags = 0;
        SetArguments({});
        Preferences = nullptr;
        DatPath.clear();
        TriviaOrder.clear();
    }
    // Must name the same folder as DatPath in SetUp, or the tests would write one file and the
    // form look for another.
    std::string FileName() const { return Dirs.Data + "/dat/quizinfo.dat"; }
    // Writes the file and loads it; answers what the load wrote to standard error.
    std::string Load(const std::string& Bytes) {
        TTestFolders::WriteFile(FileName(), Bytes);
        return LoadAsIs();
    }
    // Kept apart from Load so that a test can leave the file missing, or put something unreadable
    // in its place, before the form tries it.
    std::string LoadAsIs() {
        ::testing::internal::CaptureStderr();
        FormSS->LoadTrivia();
        return ::testing::internal::GetCapturedStderr();
    }
    TPageLayout Header(const std::string& Line) {
        TPageLayout l;
        FormSS->ParsePageHeader(FromUtf8(Line), l);
        return l;
    }
    TTestFolders Dirs;
    std::unique_ptr<TVellicortPrefs> prefs = std::make_unique<TVellicortPrefs>();
};

// Compares field by field; a layout field left out here could differ without any test noticing,
// and Describe has to list the same ones to explain a failure.
bool SameLayout(const TPageLayout& A, const TPageLayout& B) {
    return A.FontSet == B.FontSet && A.SideMargin == B.SideMargin && A.TopMargin == B.TopMargin &&
           A.LineSpacing == B.LineSpacing && A.Ornament == B.Ornament && A.Shift == B.Shift &&
           A.OrnamentX == B.OrnamentX && A.OrnamentY == B.OrnamentY;
}

std::string Describe(const TPageLayout& L) {
    return "set " + std::to_string(L.FontSet) + " side " + std::to_string(L.SideMargin) + " top " +
           std::to_string(L.TopMargin) + " gap " + std::to_string(L.LineSpacing) + " ornament " +
           std::to_string(L.Ornament) + " shift " + std::to_string(L.Shift) + " at " +
           std::to_string(L.OrnamentX) + "," + std::to_string(L.OrnamentY);
}

// Every column's default: set 1, gap 0, side 20, top 30, shift 0, no ornament at (500, 20).
constexpr TPageLayout ColumnDefaults{1, 20, 30, 0, 0, 0, 500, 20};

// A header is cut into fixed columns of 2, 2, 3, 3, 3, 3, 3 and 3 characters: set, gap, side, top,
// shift, ornament, x, y. Shift is stored 128 too high and x and y 100 too high, so
// "0102020030128000600120" reads as set 1, gap 2, side 20, top 30, shift 0, no ornament, at (500,
// 20). A column that is absent or does not read as a number takes its default.
TEST_F(TriviaLinesTest, HeaderColumnsTakeTheirDefaultsClampsAndOffsets) {
    // Starts from the defaults and changes only what a case names, so a column that moves by
    // mistake fails the case as well.
    auto with = [](auto Change) {
        TPageLayout l = ColumnDefaults;
        Change(l);
        return l;
    };
    struct {
        const char* header;
        TPageLayout want;
    } cases[] = {
        {"0104020030128000600120", with([](TPageLayout& l) { l.LineSpacing = 4; })},
        {"", ColumnDefaults},
        {"2", with([](TPageLayout& l) { l.FontSet = 2; })},
        {"-5", ColumnDefaults},                                     // clamped up to set 1
        {" 3", with([](TPageLayout& l) { l.FontSet = 3; })},        // a leading blank
        {"+2", with([](TPageLayout& l) { l.FontSet = 2; })},        // a sign
        {"9 99", with([](TPageLayout& l) { l.LineSpacing = 24; })}, // a blank after a digit
        {"2x", ColumnDefaults},                                     // something after the digits
        {"ab", ColumnDefaults},
        {"  ", ColumnDefaults},
        {"- ", ColumnDefaults},
        {"0000005", with([](TPageLayout& l) { l.SideMargin = 10; })}, // top beyond the end
        {"0100200300000", with([](TPageLayout& l) {
             // Side 200 passes as it is, top 300 is cut to 200, and shift 000 less 128 gives -128.
             // The line ends there, so the ornament columns keep their defaults.
             l.SideMargin = 200;
             l.TopMargin = 200;
             l.Shift = -128;
         })},
        {"0100020030255047999999", with([](TPageLayout& l) {
             // Shift 255 less 128 is 127. Both 999 columns would come to 899 after the offset and
             // are held at 640 and 480.
             l.Shift = 127;
             l.Ornament = 47;
             l.OrnamentX = 640;
             l.OrnamentY = 480;
         })},
        {"0100020030128048-10-10", with([](TPageLayout& l) {
             // Ornament 48 is cut to 47. The columns "-10" would come to -110 after the offset and
             // are held at -100.
             l.Ornament = 47;
             l.OrnamentX = -100;
             l.OrnamentY = -100;
         })},
        {"0100020030108000600120", with([](TPageLayout& l) { l.Shift = -20; })},
        {"0100020030128000600120 and anything after", ColumnDefaults},
    };
    for (const auto& c : cases) {
        const TPageLayout got = Header(c.header);
        EXPECT_TRUE(SameLayout(got, c.want))
            << '"' << c.header << "\" gives " << Describe(got) << ", not " << Describe(c.want);
    }
}

TEST_F(TriviaLinesTest, PagesPairTheLinesAndTheOrderIsOneCycle) {
    EXPECT_EQ(Load(PageFile(5)), "");
    ASSERT_TRUE(FormSS->TriviaList);
    EXPECT_EQ(FormSS->TriviaList->Count(), 10);
    EXPECT_EQ(FormSS->PageCount, 5);
    EXPECT_FALSE(FormSS->PagesOff);
    ASSERT_EQ(TriviaOrder.size(), 5u);
    std::set<int32_t> pages(TriviaOrder.begin(), TriviaOrder.end());
    // Five entries with five different values make a permutation, so no page is shown twice or
    // left out.
    EXPECT_EQ(pages, (std::set<int32_t>{0, 1, 2, 3, 4}));
    for (size_t p = 0; p < TriviaOrder.size(); ++p)
        EXPECT_NE(TriviaOrder[p], static_cast<int32_t>(p)) << "one cycle moves every page";
    // The lookups take a position, not a page number: position p goes through TriviaOrder[p] to
    // the page, and that page's text names its own number.
    for (int32_t p = 0; p < 5; ++p) {
        String text;
        FormSS->GetPageText(p, text);
        EXPECT_EQ(text, u"Page " + IntToStr(TriviaOrder[static_cast<size_t>(p)]));
        TPageLayout l;
        FormSS->GetPageLayout(p, l);
        // The file's gap of 2 differs from the default 0, so this value can only come from the
        // header line.
        EXPECT_EQ(l.LineSpacing, 2);
    }
}

TEST_F(TriviaLinesTest, RecordsJoinIntoTheLinesOfThePages) {
    // The lone "+" and the empty record are dropped; the continuation joins with a space.
    Load(Plain(ObfRecords({"2", "Text part one", "+more text", "+", "", "3", "Second"})));
    // The seven records come down to four lines, "2", the joined text, "3" and "Second", and so to
    // two pages.
    ASSERT_EQ(FormSS->PageCount, 2);
    String text;
    // Replaces the order made by the load, which would have swapped two pages, so that position
    // and page number agree below.
    TriviaOrder = {0, 1};
    FormSS->GetPageText(0, text);
    EXPECT_EQ(text, u"Text part one more text");
    TPageLayout l;
    FormSS->GetPageLayout(1, l);
    EXPECT_EQ(l.FontSet, 3);

    // A first empty record is an empty header line: the page takes every column's default.
    Load(Plain(ObfRecords({"", "Only page", "an odd line"})));
    EXPECT_EQ(FormSS->PageCount, 1) << "three lines give one page";
    // With a single page there is nothing to swap, so page 0 stays at position 0.
    ASSERT_EQ(TriviaOrder, std::vector<int32_t>{0});
    FormSS->GetPageLayout(0, l);
    EXPECT_TRUE(SameLayout(l, ColumnDefaults)) << Describe(l);
    FormSS->GetPageText(0, text);
    EXPECT_EQ(text, u"Only page");

    // A first record "+abc" starts the first line unchanged.
    Load(Plain(ObfRecords({"+abc", "text"})));
    // There is no line before it to continue, so the plus sign stays as part of the text.
    EXPECT_EQ(FormSS->TriviaList->Strings(0), u"+abc");
    EXPECT_EQ(FormSS->PageCount, 1);
}

TEST_F(TriviaLinesTest, AMissingPageGivesTheDefaultLayoutAndTheInvalidIndexText) {
    Load(PageFile(3));
    // Position 0 is valid here, but the page it leads to is not: the file has pages 0 to 2. The
    // layout for a missing page has a side margin of 30, not the 20 that an empty header gives.
    TriviaOrder = {7, 1, 2};
    TPageLayout l;
    FormSS->GetPageLayout(0, l);
    EXPECT_TRUE(SameLayout(l, (TPageLayout{1, 30, 30, 0, 0, 0, 500, 20}))) << Describe(l);
    String text;
    FormSS->GetPageText(0, text);
    EXPECT_EQ(text, u"Invalid trivia index 7.");
    TriviaOrder = {-1, 1, 2};
    FormSS->GetPageText(0, text);
    EXPECT_EQ(text, u"Invalid trivia index -1.");
}

TEST_F(TriviaLinesTest, APositionOutsideTheOrderIsNeverLookedUp) {
    Load(PageFile(3));
    // Position 3 is the first one past three entries. With no entry to look up, the message names
    // the position itself instead of a page.
    for (int32_t position : {-1, 3, 4, INT32_MAX, INT32_MIN}) {
        TPageLayout l;
        FormSS->GetPageLayout(position, l);
        EXPECT_TRUE(SameLayout(l, (TPageLayout{1, 30, 30, 0, 0, 0, 500, 20}))) << position;
        String text;
        FormSS->GetPageText(position, text);
        EXPECT_EQ(text, u"Invalid trivia index " + IntToStr(position) + u".");
    }
}

TEST_F(TriviaLinesTest, AFileOfMorePagesThanTheCountHoldsShowsItsFirst255) {
    Load(PageFile(300));
    // All 600 lines are loaded; the limit applies to the page count and to the order built from
    // it, which covers pages 0 to 254.
    EXPECT_EQ(FormSS->TriviaList->Count(), 600);
    EXPECT_EQ(FormSS->PageCount, 255);
    ASSERT_EQ(TriviaOrder.size(), 255u);
    EXPECT_EQ(*std::max_element(TriviaOrder.begin(), TriviaOrder.end()), 254);
    // One page over the limit is the sharpest case: a count that kept only its low eight bits
    // would become 0 and lose every page.
    Load(PageFile(256));
    EXPECT_EQ(FormSS->PageCount, 255) << "not 256 wrapped to 0";
}

TEST_F(TriviaLinesTest, FilesWithoutPagesSwitchThePagesOffWithoutAnOrder) {
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""},
                 {"one line", Plain(ObfRecords({"0102020030128000600120"}))},
                 {"a reserved length first", std::string("\xFF\x05hello", 7)}};
    for (const auto& c : cases) {
        // Both are put back before each case, since the previous one left the pages off and the
        // order empty, and the checks below would then pass without the load doing anything.
        FormSS->PagesOff = false;
        TriviaOrder = {0};
        EXPECT_EQ(Load(c.bytes), "") << c.what << ": no message for a file that is there";
        EXPECT_EQ(FormSS->PageCount, 0) << c.what;
        EXPECT_TRUE(TriviaOrder.empty()) << c.what;
        EXPECT_TRUE(FormSS->PagesOff) << c.what;
    }
}

TEST_F(TriviaLinesTest, AMissingFileIsReportedOnceOnStandardErrorAndGivesNoPages) {
    const std::string said = LoadAsIs();
    EXPECT_NE(said.find(FileName()), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(FormSS->PageCount, 0);
    EXPECT_TRUE(FormSS->PagesOff);
    EXPECT_TRUE(TriviaOrder.empty());
    // Even without a file there is a list, only an empty one; the check comes first because the
    // next line dereferences it.
    ASSERT_TRUE(FormSS->TriviaList);
    EXPECT_EQ(FormSS->TriviaList->Count(), 0);
}

TEST_F(TriviaLinesTest, AFileLargerThanOneMebibyteIsRefusedAndGivesNoPages) {
    // The file begins with two good pages and is filled up with zeros, so its size alone is the
    // reason for the refusal.
    const std::string said = Load(PageFile(2, ObfMaxFileSize + 1));
    EXPECT_NE(said.find(FileName()), std::string::npos) << said;
    EXPECT_EQ(FormSS->PageCount, 0);
    EXPECT_TRUE(FormSS->PagesOff);
    // The reader itself throws for such a file; LoadTrivia turns that into the message and the
    // scene without pages.
    EXPECT_THROW(TObfText::LoadLines(FromUtf8(FileName())), EObfTextTooLarge);

    // At the limit the file is still read.
    const std::string atLimit = PageFile(2, ObfMaxFileSize);
    // Makes sure that padding added nothing, so the load below tests the limit itself, which still
    // counts as allowed.
    ASSERT_EQ(atLimit.size(), ObfMaxFileSize);
    FormSS->PagesOff = false;
    EXPECT_EQ(Load(atLimit), "");
    EXPECT_EQ(FormSS->PageCount, 2);
}

TEST_F(TriviaLinesTest, AFileThatCannotBeOpenedOrReadIsTakenForAMissingOne) {
    // Like a missing file: one line on standard error, the scene without pages.
    std::filesystem::create_directories(Dirs.Data + "/dat");
    for (const char* kind : {"unreadable", "a pipe"}) {
        // On the first pass there is nothing to remove, which is no error; on the second it clears
        // the regular file so that the pipe can take its name.
        std::filesystem::remove(FileName());
        FormSS->PagesOff = false;
        std::string said;
        if (std::string(kind) == "a pipe") {
            // The pipe offers the same valid pages as a good file would, so the refusal comes from
            // the kind of file and not from its content.
            TFifoFeeder pipe(FileName(), PageFile(2));
            EXPECT_NO_THROW(said = LoadAsIs()) << kind;
        } else {
            TTestFolders::WriteFile(FileName(), PageFile(2));
            // Declared after the file is written, and lasting only to the end of this block, so it
            // covers the load and nothing else.
            TUnreadableFile unreadable(FileName(), Dirs.Root);
            EXPECT_NO_THROW(said = LoadAsIs()) << kind;
        }
        EXPECT_NE(said.find(FileName()), std::string::npos) << kind << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << kind << ": " << said;
        EXPECT_EQ(FormSS->PageCount, 0) << kind;
        EXPECT_TRUE(FormSS->PagesOff) << kind;
        ASSERT_TRUE(FormSS->TriviaList) << kind;
        EXPECT_EQ(FormSS->TriviaList->Count(), 0) << kind;
    }
}

// The last two cases have a low limit above the high one, which std::clamp leaves undefined. Here
// 1 is below 4 and gives 4, while 5 is not below 4 but is above 2 and gives 2.
TEST(ClampHeaderValueTest, LowIsTestedFirst) {
    EXPECT_EQ(ClampHeaderValue(-5, 1, 3), 1);
    EXPECT_EQ(ClampHeaderValue(9, 1, 3), 3);
    EXPECT_EQ(ClampHeaderValue(2, 1, 3), 2);
    EXPECT_EQ(ClampHeaderValue(1, 4, 2), 4);
    EXPECT_EQ(ClampHeaderValue(5, 4, 2), 2);
}

} // namespace
