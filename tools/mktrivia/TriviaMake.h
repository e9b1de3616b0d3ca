// Making a page's two lines from its source, with the choices the tool makes for the author:
// the title centred when asked, a blank line after the title when the page still fits with it,
// and an ornament placed "below" in the middle of the room under the text; then every check.
// Includes TriviaCheck.h.
#pragma once

#include "TriviaCheck.h"

struct TTriviaLines {
    std::string Header;
    std::string Text;
    TPageFit Fit;                      // the final layout's lines
    std::vector<std::string> Problems; // each naming the page; empty when the page is fine
};

TTriviaLines MakeTriviaLines(const TTriviaPage& page, const TPageFitCheck& fit);
