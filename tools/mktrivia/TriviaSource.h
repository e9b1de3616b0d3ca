// The trivia page sources and what the tool makes of them: a page's layout and text as the
// author wrote them, and the two lines of the data file (header and marked-up text) they become.
// Includes only the standard library.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A page that cannot be read or made, naming its file and line.
class TriviaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TTriviaLayout {
    int FontSet = 1;
    int LineSpacing = 0;
    int SideMargin = 40;
    int TopMargin = 40;
    int Shift = 0;
    int Ornament = 0;
    int OrnamentX = 0;
    int OrnamentY = 0;
    bool CentreTitle = true;
    // The ornament goes in the middle of the room under the text (the tool places it).
    bool OrnamentBelow = false;
};

struct TTriviaPage {
    std::string Where; // "file:line" of the page's "page" line
    TTriviaLayout Layout;
    std::string Title;                   // Windows-1252
    std::vector<std::string> Paragraphs; // Windows-1252, single spaces
};

// Reads one source file (UTF-8): pages that each begin with a "page" line of layout settings,
// then a "title" line, then the page's text; a blank line separates paragraphs and "#" at the
// start of a line is a comment. Fails with TriviaError.
std::vector<TTriviaPage> ParseTriviaSource(const std::string& text, const std::string& file);

// The page's header line: the 22 zero-padded columns of its layout.
std::string TriviaHeaderLine(const TTriviaLayout& layout);

// The page's text line: the title in the font set's second font, a blank line, then the
// paragraphs in the first with a blank line between them, so that neither the title nor a new
// paragraph can pass for a wrapped line. TitleIndent puts the title that many pixels in (0:
// none).
std::string TriviaTextLine(const TTriviaPage& page, int titleIndent);
