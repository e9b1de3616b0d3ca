// The page's lines as the tool makes them. Includes TriviaMake.h and the platform's text.
#include "TriviaMake.h"

#include <algorithm>

#include "platform/system/Text.h"

// The page is taken by value because the ornament's place is written into its layout. The text
// comes first, as the ornament may depend on where it ends, and the header after that, as it
// stores the ornament's place.
TTriviaLines MakeTriviaLines(TTriviaPage page, const TPageFitCheck& fit) {
    TTriviaLayout& l = page.Layout;
    TTriviaLines out;
    out.Text = TriviaTextLine(page, l.CentreTitle ? CentredTitleIndent(page) : 0);
    const String wide = FromAnsi(out.Text);
    if (l.OrnamentBelow && l.Ornament > 0) {
        TTriviaLayout bare = l;
        bare.Ornament = 0;
        // Starting at the top margin gives a usable bottom even when the fit finds no lines.
        int bottom = l.TopMargin;
        for (const TRect& line : fit(bare, wide).Lines)
            bottom = std::max<int>(bottom, line.Bottom);
        const TRect& cell = OrnamentCells[l.Ornament];
        const int w = cell.Right - cell.Left, h = cell.Bottom - cell.Top;
        l.OrnamentX = (TriviaPageWidth - w) / 2;
        // Half the spare room goes above the ornament: text ending at 300, a safe bottom of 440
        // and a height of 40 give 300 + 100 / 2 = 350.
        l.OrnamentY = bottom + (TriviaSafeArea.Bottom - bottom - h) / 2;
    }
    try {
        out.Header = TriviaHeaderLine(l);
    } catch (const TriviaError& e) {
        out.Problems.push_back(page.Where + ": " + e.what());
        return out;
    }
    out.Problems = CheckTriviaPage(page, out.Header, out.Text, fit);
    out.Fit = fit(l, wide);
    return out;
}
