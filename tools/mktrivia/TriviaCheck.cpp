// The trivia checks: glyphs, header columns, the estimated page fit and the round trip.
// Includes TriviaCheck.h, the trivia reader and the platform's text conversion.
#include "TriviaCheck.h"

#include "app/ObfText.h"
#include "display/KX7Font.h"
#include "platform/system/Text.h"

namespace {

// Pages are judged here by measuring text without drawing it. EstimatePageFit walks a text line
// with its markup, wraps it between the margins and yields one rectangle per line that has width;
// the ornament is then compared with those rectangles. CheckTriviaPage adds the header and glyph
// checks and takes its layout function from the caller, so the estimate can be replaced by a
// stricter fit. The round trip stands apart, since it needs the file already written. Faults are
// returned as text rather than thrown.
int CharWidth(const TKX7FontMetrics& m, char16_t c) {
    const int s = TKX7Font::Slot(c);
    return s < 0 ? 2 : m.Glyphs[s].Width + 2;
}

// Right and bottom edges are exclusive: a line ending at 100 and an ornament starting at 100 touch
// but do not overlap.
bool Overlaps(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool Inside(const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

std::string Describe(const TRect& r) {
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
           std::to_string(r.Right) + ", " + std::to_string(r.Bottom) + ")";
}

// Reads one header column with the reader's rules: a decimal number with a sign and leading
// blanks allowed, anything else the default; then clamped.
int ReadColumn(const std::string& header, const TObfHeaderColumn& c) {
    // First counts from 1. The size test keeps substr from throwing on a short header; a column
    // starting exactly at the end yields an empty string and so the default.
    std::string s =
        header.size() >= size_t(c.First - 1) ? header.substr(c.First - 1, c.Width) : std::string();
    // For a column of blanks only, the search gives npos and erase empties the string; stoi then
    // throws and the default applies.
    s.erase(0, s.find_first_not_of(' '));
    size_t used = 0;
    int v = c.Default;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first character it cannot use, so "12x" gives 12 with used at 2 of 3;
    // comparing the lengths turns such a column into the default.
    if (used == 0 || used != s.size())
        v = c.Default;
    return v < c.Low ? c.Low : v > c.High ? c.High : v;
}

} // namespace

const TKX7FontMetrics& TriviaFontMetrics(int fontSet) {
    switch (fontSet) {
    case 2:
        return FontMetrics16;
    case 3:
        return FontMetrics17;
    default:
        return FontMetrics15;
    }
}

// The text must be free of markup, because a backslash and its letter would be measured like other
// characters.
int TriviaTextWidth(const TKX7FontMetrics& metrics, std::u16string_view text) {
    int w = 0;
    for (char16_t c : text)
        w += CharWidth(metrics, c);
    return w;
}

bool TriviaHasGlyph(char16_t c) {
    return TKX7Font::Slot(c) >= 0;
}

TPageFit EstimatePageFit(const TTriviaLayout& l, const String& text) {
    TPageFit fit;
    const TKX7FontMetrics& m = TriviaFontMetrics(l.FontSet);
    // The shift moves both margins the same way and keeps the line width: side 40 and shift 10 put
    // the left edge at 50 and the right edge at 640 - 30 = 610.
    const int il = l.SideMargin + l.Shift;
    const int ir = TriviaPageWidth - (l.SideMargin - l.Shift);
    const int ib = TriviaPageHeight;
    const size_t n = text.size();
    size_t p = 0;
    int y = l.TopMargin;
    // A line is laid only if its whole cell fits above the page's bottom. Each pass takes at least
    // one character or returns, so the loop ends; text left over is reported after it.
    while (p < n && y + m.CellHeight <= ib) {
        int x = il;
        size_t j = p;
        size_t end = 0; // characters the line takes, counted from p; 0 for none yet
        int width = 0;
        bool hard = false;
        bool fullEnd = false;
        while (j < n && !hard) {
            const char16_t c = text[j];
            if (c == u'\\' && j + 1 < n) {
                const char16_t d = text[j + 1];
                if (d == u'n' || d == u'N') {
                    hard = true;
                    fullEnd = d == u'N';
                    // The two markup characters belong to the line they end: for "ab\ncd" end is
                    // 4, and the next line starts at "c".
                    end = j + 2 - p;
                    width = x - il;
                } else if (d == u'T') {
                    int v = 0;
                    size_t k = j + 2;
                    for (; k < n && k < j + 5 && text[k] >= u'0' && text[k] <= u'9'; ++k)
                        v = v * 10 + (text[k] - u'0');
                    // The pen moves only after exactly three digits; with fewer, the digits read
                    // are skipped and x stays. The position counts from the left margin, so
                    // "\T045" with a left edge of 50 gives 95.
                    x = k == j + 5 ? il + v : x;
                    j = k;
                } else {
                    j += 2; // a font choice: both fonts of a set measure alike
                }
                continue;
            }
            // The break is noted before the space itself is measured, so a word ending exactly at
            // the right edge still fits although the space after it does not. The noted width
            // leaves out that space.
            if (c == u' ' && x <= ir) {
                end = j - p;
                width = x - il;
            }
            const int w = CharWidth(m, c);
            if (x + w > ir)
                break;
            x += w;
            ++j;
        }
        // The last line has no space or line end to close it, so it takes all that remains.
        // Otherwise an end of 0 means the line filled up before any usable break, and going on
        // would never advance.
        if (j >= n && !hard) {
            end = j - p;
            width = x - il;
        } else if (end == 0) {
            fit.Problems.push_back("a word does not fit on a line: \"" +
                                   ToUtf8(text.substr(p, std::min<size_t>(j - p + 1, 40))) + "\"");
            return fit;
        }
        // The rectangle starts at the margin even when the title is indented: an indent of 45 and
        // a text of 100 give a width of 145. Empty lines get no rectangle, so an ornament may
        // stand over them.
        if (width > 0)
            fit.Lines.push_back({il, y, il + width, y + m.CellHeight});
        p += end;
        // A wrapped line leaves its space unread; skipping it keeps the next line from starting
        // one space to the right. After a hard end a space is text and stays.
        if (!hard && p < n && text[p] == u' ')
            ++p;
        // a line that drew nothing advances by the font's row pitch, without the line gap,
        // unless it held the full-height line end
        y += width == 0 && !fullEnd ? m.RowPitch : m.CellHeight + l.LineSpacing;
    }
    if (p < n)
        fit.Problems.push_back("the text falls off the bottom of the page after " +
                               std::to_string(fit.Lines.size()) + " lines");
    for (const TRect& line : fit.Lines)
        if (!Inside(line, TriviaSafeArea)) {
            fit.Problems.push_back("a line " + Describe(line) + " leaves the parchment's area " +
                                   Describe(TriviaSafeArea));
            break;
        }
    if (l.Ornament > 0) {
        const TRect cell = OrnamentCells[l.Ornament];
        const TRect placed = {l.OrnamentX, l.OrnamentY, l.OrnamentX + cell.Right - cell.Left,
                              l.OrnamentY + cell.Bottom - cell.Top};
        if (!Inside(placed, TriviaSafeArea))
            fit.Problems.push_back("ornament " + std::to_string(l.Ornament) + " at " +
                                   Describe(placed) + " leaves the parchment's area");
        // Touching one line is enough to reject the placement, so only the first line covered is
        // named.
        for (const TRect& line : fit.Lines)
            if (Overlaps(line, placed)) {
                fit.Problems.push_back("ornament " + std::to_string(l.Ornament) + " at " +
                                       Describe(placed) + " covers the text line " +
                                       Describe(line));
                break;
            }
    }
    return fit;
}

// The shift plays no part, as it moves both margins alike. With side 40 the room is 560, and a
// title 200 wide gets (560 - 200) / 2 = 180.
int CentredTitleIndent(const TTriviaPage& page) {
    const TTriviaLayout& l = page.Layout;
    const int inner = TriviaPageWidth - 2 * l.SideMargin;
    const int w = TriviaTextWidth(TriviaFontMetrics(l.FontSet), FromAnsi(page.Title));
    return w < inner ? (inner - w) / 2 : 0;
}

std::vector<std::string> CheckTriviaPage(const TTriviaPage& page, const std::string& header,
                                         const std::string& text, const TPageFitCheck& fit) {
    std::vector<std::string> problems;
    auto add = [&](const std::string& p) { problems.push_back(page.Where + ": " + p); };
    if (header.size() != size_t(ObfHeaderLength))
        add("the header line is not 22 characters");
    const TTriviaLayout& l = page.Layout;
    // The order must match ObfHeaderColumns, since f indexes both; TriviaHeaderLine lists its
    // values in the same order.
    const int want[hfCount] = {l.FontSet, l.LineSpacing, l.SideMargin, l.TopMargin,
                               l.Shift,   l.Ornament,    l.OrnamentX,  l.OrnamentY};
    for (int f = 0; f < hfCount; ++f) {
        const TObfHeaderColumn& c = ObfHeaderColumns[f];
        // The header stores each value plus its column's offset, so the offset comes off before
        // comparing. A value that the reader would clamp or replace by a default shows up here
        // unless the result happens to be equal.
        if (ReadColumn(header, c) - c.Offset != want[f])
            add(std::string("the header's ") + c.Name + " does not read back as " +
                std::to_string(want[f]));
    }
    const String wide = FromAnsi(text);
    for (char16_t c : wide)
        if (!TriviaHasGlyph(c)) {
            add("the character U+" + std::to_string(unsigned(c)) + " has no glyph");
            break;
        }
    for (const auto& p : fit(l, wide).Problems)
        add(p);
    return problems;
}

std::vector<std::string> CheckTriviaRoundTrip(const String& fileName,
                                              const std::vector<std::string>& lines) {
    std::vector<std::string> problems;
    const auto read = TObfText::LoadLines(fileName);
    if (read->Count() != static_cast<int32_t>(lines.size()))
        problems.push_back("the file reads back as " + std::to_string(read->Count()) +
                           " lines, not " + std::to_string(lines.size()));
    // The shorter count bounds the loop, because a wrong count has already been reported. It stops
    // at the first difference, as one lost line would make the following ones differ too.
    for (int32_t i = 0; i < read->Count() && i < static_cast<int32_t>(lines.size()); ++i)
        if (read->Strings(i) != FromAnsi(lines[static_cast<size_t>(i)])) {
            problems.push_back("line " + std::to_string(i + 1) + " reads back differently");
            break;
        }
    return problems;
}
