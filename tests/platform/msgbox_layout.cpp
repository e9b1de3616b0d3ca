// The layer's message box: its text wrapped at word boundaries to at most five eighths of the
// screen's width in a box that grows in height, and its keys.
#include "forms_fixture.h"

#include "platform/system/Text.h"

namespace {

class MessageBoxTest : public FormsTest {
protected:
    // Shows Text in a box on a 1280 x 800 screen and answers it; the box's bounds and the lines
    // it drew go into Bounds and Lines.
    void ShowBox(const String& Text) {
        H->SetScreenSize(1280, 800);
        const size_t before = H->DrawnTexts.size();
        H->At(H->NowMs() + 10, [&] { Bounds = H->Find(H->WindowByCaption(u"c"))->Bounds; });
        PressLater(20);
        Application->MessageBox(Text, u"c", MB_OK);
        Lines.clear();
        for (size_t i = before; i < H->DrawnTexts.size() && H->DrawnTexts[i] != u"OK"; ++i)
            Lines.push_back(H->DrawnTexts[i]);
    }
    // The width the headless backend gives a line of the box's text.
    int32_t Width(const String& Line) {
        return H->DrawUiText(nullptr, 0, 0, 0, TRect{}, 0, 0, Line, 14, 0).X;
    }
    static String Joined(const std::vector<String>& Lines) {
        String s;
        for (const String& l : Lines)
            s += (s.empty() ? u"" : u" ") + l;
        return s;
    }
    TRect Bounds;
    std::vector<String> Lines;
};

TEST_F(MessageBoxTest, ALongTextWrapsAtWordsWithinFiveEighthsOfTheScreen) {
    String text;
    for (int i = 0; i < 40; ++i) {
        if (i > 0)
            text += u' ';
        text += u"word";
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    ShowBox(u"short");
    const TRect oneLine = Bounds;
    ASSERT_EQ(Lines, std::vector<String>{u"short"});
    ShowBox(text);
    ASSERT_GT(Lines.size(), 1u);
    EXPECT_EQ(Joined(Lines), text);
    int32_t widest = 0;
    for (const String& l : Lines) {
        EXPECT_LE(Width(l), 800) << ToUtf8(l);
        EXPECT_NE(l.front(), u' ');
        EXPECT_NE(l.back(), u' ');
        widest = std::max(widest, Width(l));
    }
    // Filled up to the limit: the next word would not have fitted on any line.
    for (size_t i = 0; i + 1 < Lines.size(); ++i)
        EXPECT_GT(Width(Lines[i] + u" " + Lines[i + 1].substr(0, Lines[i + 1].find(u' '))), 800);
    // The box is as wide as its widest line and grows in height, on the screen.
    EXPECT_GE(Bounds.Right - Bounds.Left, widest);
    EXPECT_LE(Bounds.Right - Bounds.Left, 800 + 40);
    EXPECT_GT(Bounds.Bottom - Bounds.Top,
              oneLine.Bottom - oneLine.Top + static_cast<int32_t>(Lines.size() - 1) * 14);
    EXPECT_GE(Bounds.Left, 0);
    EXPECT_GE(Bounds.Top, 0);
    EXPECT_LE(Bounds.Right, 1280);
    EXPECT_LE(Bounds.Bottom, 800);
}

TEST_F(MessageBoxTest, ItsOwnLineBreaksStayAndAWordWiderThanTheLimitIsCutNotLost) {
    ShowBox(u"first line\r\nsecond\n\nlast");
    EXPECT_EQ(Lines, (std::vector<String>{u"first line", u"second", u"", u"last"}));
    const String path = u"/" + String(150, u'x') + u"/file.ini";
    ShowBox(u"In " + path + u" it is");
    ASSERT_GE(Lines.size(), 3u);
    EXPECT_EQ(Lines[0], u"In");
    String rest;
    for (const String& l : Lines) {
        EXPECT_LE(Width(l), 800);
        if (&l != &Lines[0])
            rest += l;
    }
    // The word's pieces, the last of them with what follows.
    EXPECT_EQ(rest, path + u" it is");
}

TEST_F(MessageBoxTest, AWordCutWhereACharacterOfTwoUnitsStandsKeepsTheCharacterWhole) {
    size_t fit = 0; // the units of a line
    while (Width(String(fit + 1, u'x')) <= 800)
        ++fit;
    // The tree's two units are the line's last and the one after it.
    const String tree = u"\U0001F384";
    ShowBox(String(fit - 1, u'x') + tree + u"yy");
    EXPECT_EQ(Lines, (std::vector<String>{String(fit - 1, u'x'), tree + u"yy"}));
}

TEST_F(MessageBoxTest, ButtonCaptionsStandInTheMiddleOfTheirButtons) {
    const size_t before = H->DrawnTexts.size();
    H->At(H->NowMs() + 10, [&] { Bounds = H->Find(H->WindowByCaption(u"c"))->Bounds; });
    PressLater(20, VK_ESCAPE);
    Application->MessageBox(u"t", u"c", MB_OKCANCEL);
    std::vector<int32_t> middles;
    for (size_t i = before; i < H->DrawnTexts.size(); ++i)
        if (H->DrawnTexts[i] == u"OK" || H->DrawnTexts[i] == u"Cancel")
            middles.push_back(H->DrawnTextsAt[i].X + Width(H->DrawnTexts[i]) / 2);
    // The box may be painted more than once: its last picture counts.
    ASSERT_GE(middles.size(), 2u);
    middles.erase(middles.begin(), middles.end() - 2);
    // Two buttons of one width side by side in the middle of the box: their captions' middles
    // a button and a gap apart, and as far from the box's middle on either side.
    EXPECT_NEAR(middles[1] - middles[0], 84 + 10, 1);
    EXPECT_NEAR(middles[0] + middles[1], Bounds.Right - Bounds.Left, 2);
}

TEST_F(MessageBoxTest, AKeyHeldFromBeforeTheBoxDoesNotAnswerIt) {
    bool upAfterRepeats = false;
    H->At(H->NowMs() + 10, [&] {
        for (int i = 0; i < 5; ++i)
            H->KeyEvent(H->NewestWindow(), VK_RETURN, true, true);
    });
    H->At(H->NowMs() + 20, [&] { upAfterRepeats = H->WindowByCaption(u"c") != 0; });
    PressLater(30, VK_ESCAPE);
    EXPECT_EQ(Application->MessageBox(u"t", u"c", MB_OKCANCEL), IDCANCEL);
    EXPECT_TRUE(upAfterRepeats);
}

} // namespace
