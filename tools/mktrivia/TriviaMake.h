// Making a page's two lines from its source, with the choices the tool makes for the author:
// the title centred when asked and an ornament placed "below" in the middle of the room under
// the text; then every check. A page too long for its blank lines is a problem, never a page
// whose title or paragraphs run into each other.
// Includes TriviaCheck.h.
#pragma once

#include "TriviaCheck.h"

struct TTriviaLines {
    std::string Header;
    std::string Text;
    TPageFit Fit;                      // the final layout's lines
    std::vector<std::string> Problems; // each naming the page; empty when the page is fine
};

TTriviaLines MakeTriviaLines(TTriviaPage page, const TPageFitCheck& fit);
