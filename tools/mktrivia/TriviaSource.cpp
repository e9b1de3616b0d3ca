// Reading the page sources, and making the header and text lines of a page.
// The layout line: "page" followed by any of font=1..3 gap=0..24 side=10..200 top=10..200
// shift=-128..127 ornament=0..47 at=X,Y (X -100..640, Y -100..480) or at=below (the middle of
// the room under the text) title=centre|left.
// Includes TriviaSource.h, the shared trivia format header and the platform's text conversion.
#include "TriviaSource.h"

#include <cstdio>
#include <sstream>

#include "app/ObfTextFormat.h"
#include "platform/system/Text.h"

namespace {

// Reads a source in one pass. The open page is the last of pages_, and paragraph_ gathers its text
// until a blank line, a new page or the end of the input. An object serves for one Run, which
// moves the pages out.
class SourceParser {
public:
    SourceParser(const std::string& file) : file_(file) {}

    std::vector<TTriviaPage> Run(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            ++line_;
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            Line(raw);
        }
        // No further page line follows the last page, so it is finished and checked here.
        Close();
        return std::move(pages_);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw TriviaError(file_ + ":" + std::to_string(line_) + ": " + message);
    }

    // std::stoi stops at the first character it cannot use, so the used length is compared with
    // the whole: "12x" uses 2 of 3 and fails. Empty text would match at 0 and needs its own test.
    int Number(const std::string& s, int low, int high, const std::string& what) const {
        size_t used = 0;
        int v = 0;
        try {
            v = std::stoi(s, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != s.size() || s.empty() || v < low || v > high)
            Fail(what + " \"" + s + "\" must be a number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        return v;
    }

    // Windows-1252 text with single spaces; the markup characters stay out of the sources.
    std::string Ansi(const std::string& utf8) const {
        // The checks run on the decoded text, before the conversion to Windows-1252, so that an
        // error can name the character's code point.
        const String wide = FromUtf8(utf8);
        for (char16_t c : wide)
            if (c == u'\\' || c == u'`' || (c < 32 && c != u'\t') || c == 127)
                Fail("the character U+" + Hex(c) + " is markup, not text");
        // U+0160 and U+0161 lie outside Latin-1 but have a place in Windows-1252, hence their
        // separate mention.
        for (char16_t c : wide)
            if (!(c < 0x80 || (c >= 0xA0 && c <= 0xFF) || c == 0x160 || c == 0x161))
                Fail("the character U+" + Hex(c) +
                     " has no glyph (typographic quotes and dashes have none)");
        const AnsiString ansi = ToAnsi(wide);
        std::string out;
        for (char c : ansi) {
            if (c == '\t')
                c = ' ';
            // Drops leading and repeated spaces; the loop below drops a last one. SplitIntoRecords
            // relies on this, since it rejects a doubled or final space where it splits a long
            // line.
            if (c == ' ' && (out.empty() || out.back() == ' '))
                continue;
            out += c;
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

    static std::string Hex(char16_t c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
        return buf;
    }

    // Settings may come in any order, and a repeated one replaces the earlier value. The ornament
    // and its place are therefore compared only after the last word.
    void Layout(const std::string& rest, TTriviaLayout& l) {
        std::istringstream in(rest);
        bool at = false;
        for (std::string w; in >> w;) {
            const auto eq = w.find('=');
            if (eq == std::string::npos)
                Fail("layout setting \"" + w + "\" is not name=value");
            const std::string key = w.substr(0, eq);
            const std::string value = w.substr(eq + 1);
            if (key == "font")
                l.FontSet = Number(value, 1, 3, key);
            else if (key == "gap")
                l.LineSpacing = Number(value, 0, 24, key);
            else if (key == "side")
                l.SideMargin = Number(value, 10, 200, key);
            else if (key == "top")
                l.TopMargin = Number(value, 10, 200, key);
            else if (key == "shift")
                l.Shift = Number(value, -128, 127, key);
            else if (key == "ornament")
                l.Ornament = Number(value, 0, 47, key);
            else if (key == "at" && value == "below") {
                // This case must precede the general "at", which would reject "below" for its
                // missing comma. MakeTriviaLines works out the coordinates later.
                l.OrnamentBelow = true;
                at = true;
            } else if (key == "at") {
                const auto comma = value.find(',');
                if (comma == std::string::npos)
                    Fail("at=X,Y expected");
                l.OrnamentX = Number(value.substr(0, comma), -100, 640, "ornament x");
                l.OrnamentY = Number(value.substr(comma + 1), -100, 480, "ornament y");
                at = true;
            } else if (key == "title" && (value == "centre" || value == "left"))
                l.CentreTitle = value == "centre";
            else
                Fail("unknown layout setting \"" + w + "\"");
        }
        // Fails when exactly one of the two is given; ornament=0 counts as no ornament.
        if ((l.Ornament != 0) != at)
            Fail("an ornament needs its place (at=X,Y), and a place its ornament");
    }

    // The order of the tests matters: a "#" line is skipped even inside a paragraph, without
    // ending it, and a page line is recognised before any text.
    void Line(const std::string& raw) {
        if (!raw.empty() && raw[0] == '#')
            return;
        // The word must stand alone or be followed by a space, so "pages" is ordinary text, while
        // a text line that opens with "page " starts a new page.
        if (raw.rfind("page", 0) == 0 && (raw.size() == 4 || raw[4] == ' ')) {
            // The page before must be finished while it is still the last of pages_.
            Close();
            TTriviaPage page;
            // Kept for errors found later, when line_ has moved on.
            page.Where = file_ + ":" + std::to_string(line_);
            Layout(raw.substr(4), page.Layout);
            pages_.push_back(std::move(page));
            open_ = true;
            paragraph_.clear();
            return;
        }
        if (!open_) {
            if (raw.find_first_not_of(" \t") != std::string::npos)
                Fail("text before the first page");
            return;
        }
        TTriviaPage& page = pages_.back();
        if (raw.rfind("title ", 0) == 0) {
            if (!page.Title.empty() || !page.Paragraphs.empty() || !paragraph_.empty())
                Fail("the title comes once, before the text");
            page.Title = Ansi(raw.substr(6));
            return;
        }
        // Several blank lines in a row add nothing, as EndParagraph ignores an empty paragraph.
        if (raw.find_first_not_of(" \t") == std::string::npos) {
            EndParagraph();
            return;
        }
        if (page.Title.empty())
            Fail("the page's text comes after its title");
        // The space joins source lines into one paragraph: "one" and "two" become " one two", and
        // Ansi trims the front.
        paragraph_ += ' ';
        paragraph_ += raw;
    }

    void EndParagraph() {
        if (!open_ || paragraph_.empty())
            return;
        // The characters are checked only now, so an error names the line that ended the
        // paragraph.
        pages_.back().Paragraphs.push_back(Ansi(paragraph_));
        paragraph_.clear();
    }

    // The pending paragraph is stored first so that it counts as the page's text. The error uses
    // the page's own line rather than the current one. Without an open page this does nothing.
    void Close() {
        EndParagraph();
        if (!open_)
            return;
        open_ = false;
        const TTriviaPage& page = pages_.back();
        if (page.Title.empty() || page.Paragraphs.empty())
            throw TriviaError(page.Where + ": a page needs a title and some text");
    }

    std::string file_;
    int line_ = 0;
    std::vector<TTriviaPage> pages_;
    std::string paragraph_;
    bool open_ = false;
};

// Pads with zeros on the left: 7 in width 3 gives "007". The width is a minimum, so a longer value
// is not cut and callers must keep it in range.
std::string Column(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

} // namespace

std::vector<TTriviaPage> ParseTriviaSource(const std::string& text, const std::string& file) {
    return SourceParser(file).Run(text);
}

std::string TriviaHeaderLine(const TTriviaLayout& l) {
    // The order must match ObfHeaderColumns, as both are indexed by the same f.
    const int values[hfCount] = {l.FontSet, l.LineSpacing, l.SideMargin, l.TopMargin,
                                 l.Shift,   l.Ornament,    l.OrnamentX,  l.OrnamentY};
    std::string line;
    for (int f = 0; f < hfCount; ++f) {
        const TObfHeaderColumn& c = ObfHeaderColumns[f];
        // The limits apply to the stored value, after the offset, while the message shows the
        // layout's own value.
        const int stored = values[f] + c.Offset;
        if (stored < c.Low || stored > c.High)
            throw TriviaError(std::string(c.Name) + " " + std::to_string(values[f]) +
                              " is out of its range");
        line += Column(stored, c.Width);
    }
    return line;
}

std::string TriviaTextLine(const TTriviaPage& page, int titleIndent) {
    // A backslash and a letter: "b" and "r" choose the fonts, "n" ends a line, "T" with three
    // digits places the pen from the left margin.
    std::string line = "\\b";
    // An indent of 45 is written as 045 after the "T"; with 0 the code is left out and the title
    // starts at the margin.
    if (titleIndent > 0)
        line += "\\T" + Column(titleIndent, 3);
    line += page.Title;
    // Two line ends leave a blank line under the title before the font changes for the text.
    line += "\\n\\n\\r";
    for (size_t i = 0; i < page.Paragraphs.size(); ++i) {
        // Breaks go only between paragraphs, so the line ends with the last one's text.
        if (i > 0)
            line += "\\n\\n";
        line += page.Paragraphs[i];
    }
    return line;
}
