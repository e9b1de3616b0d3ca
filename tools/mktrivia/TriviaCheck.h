// The checks a trivia file must pass before the build accepts it: glyphs, header columns, the
// fit of every page on the parchment, and the round trip of the written file through TObfText.
// Includes TriviaSource.h, the shared art tables and the platform's basic types.
#pragma once

#include <functional>

#include "TriviaSource.h"
#include "display/ArtTables.h"
#include "platform/system/Types.h"

// The page image's size and the part of it the parchment covers for certain: text and
// ornaments stay inside it, so nothing hangs over the parchment's ragged edge.
constexpr int TriviaPageWidth = 640;
constexpr int TriviaPageHeight = 480;
inline constexpr TRect TriviaSafeArea = ParchmentTextArea;

// The metric table of a font set (1..3): both of its fonts share it.
const TKX7FontMetrics& TriviaFontMetrics(int fontSet);
// The width the fonts give a text (each glyph's width plus its two background columns).
int TriviaTextWidth(const TKX7FontMetrics& metrics, std::u16string_view text);
// True when the fonts draw the character (the mapping of the bitmap fonts).
bool TriviaHasGlyph(char16_t c);

// What laying a page out found: the rectangle of each line that holds text, and the problems.
struct TPageFit {
    std::vector<TRect> Lines;
    std::vector<std::string> Problems;
};

// Lays a page's text line out with its layout and reports what falls off the page or out of the
// safe area and what the ornament covers. EstimatePageFit follows the text block's rules for
// the markup the tool writes (font choice, line ends, the title's indent) and gives each line's
// rectangle; TextBlockPageFit (TriviaLayoutFit.h) checks it against the saver's text block.
using TPageFitCheck = std::function<TPageFit(const TTriviaLayout&, const String& text)>;
TPageFit EstimatePageFit(const TTriviaLayout& layout, const String& text);

// The title's indent that centres it between the page's margins (0 when it fills the line).
int CentredTitleIndent(const TTriviaPage& page);

// Every problem of one page, each naming the page.
std::vector<std::string> CheckTriviaPage(const TTriviaPage& page, const std::string& header,
                                         const std::string& text, const TPageFitCheck& fit);

// Reads the written file back with the saver's reader; the problems when its lines differ.
std::vector<std::string> CheckTriviaRoundTrip(const String& fileName,
                                              const std::vector<std::string>& lines);
