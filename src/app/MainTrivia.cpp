// The trivia lines of the data file, the shuffled page order and a page's layout and text.
// Includes Main.h, the trivia reader, the folders, the shuffles and the platform's files.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/Main.h"
#include "app/ObfText.h"
#include "app/Paths.h"
#include "foundation/VynLib.h"
#include "foundation/VynRand.h"
#include "platform/system/Files.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"

namespace {

// A decimal number with leading blanks and a sign allowed and nothing after its digits.
bool ReadHeaderNumber(std::u16string_view S, int32_t& Value) {
    size_t i = 0;
    while (i < S.size() && (S[i] == u' ' || S[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == u'+' || S[i] == u'-'))
        negative = S[i++] == u'-';
    if (i == S.size())
        return false;
    int32_t v = 0;
    for (; i < S.size(); ++i) {
        if (S[i] < u'0' || S[i] > u'9')
            return false;
        v = v * 10 + (S[i] - u'0'); // a column is at most three characters wide
    }
    Value = negative ? -v : v;
    return true;
}

// The stored value of one column: read, clamped, less its offset.
int32_t HeaderField(std::u16string_view Header, const TObfHeaderColumn& Column) {
    const size_t first = static_cast<size_t>(Column.First - 1);
    const std::u16string_view text = first < Header.size()
                                         ? Header.substr(first, static_cast<size_t>(Column.Width))
                                         : std::u16string_view();
    int32_t value = Column.Default;
    if (!ReadHeaderNumber(text, value))
        value = Column.Default;
    return ClampHeaderValue(value, Column.Low, Column.High) - Column.Offset;
}

// The page number at a position of the order; false for a position outside it.
bool PageAt(int32_t Position, int32_t& Page) {
    if (Position < 0 || Position >= static_cast<int32_t>(TriviaOrder.size()))
        return false;
    Page = TriviaOrder[static_cast<size_t>(Position)];
    return true;
}

// The line Index of the list, or null when it lies outside (or there is no list).
const String* LineAt(const TStringList* Lines, int64_t Index) {
    if (!Lines || Index < 0 || Index >= Lines->Count())
        return nullptr;
    return &Lines->Strings(static_cast<int32_t>(Index));
}

} // namespace

int32_t ClampHeaderValue(int32_t Value, int32_t Low, int32_t High) {
    return Clamp(Value, Low, High);
}

void TFormSS::LoadTrivia() {
    TriviaList.reset();
    TriviaOrder.clear();
    PageCount = 0;
    const String fileName = DatPath + u"quizinfo.dat";
    if (!FileExists(fileName)) {
        std::fprintf(stderr, "Vellicort Screen Saver: %s: no trivia file, no pages\n",
                     ToUtf8(fileName).c_str());
    } else {
        // A file that cannot be opened or read is as good as none: the scene runs without
        // pages rather than not at all.
        try {
            TriviaList = TObfText::LoadLines(fileName);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Vellicort Screen Saver: %s; no pages\n", e.what());
        }
    }
    if (!TriviaList)
        TriviaList = std::make_unique<TStringList>();
    // The count is held in 8 bits: a longer file shows its first pages only.
    PageCount = static_cast<uint8_t>(
        std::min<int32_t>(TriviaList->Count() / 2, static_cast<int32_t>(ObfMaxPages)));
    if (PageCount == 0) {
        // The shuffle cannot make an empty order; the scene runs on without pages.
        PagesOff = true;
        return;
    }
    TriviaOrder.assign(PageCount, 0);
    MakeShuffledVectorAll(TriviaOrder, 0);
}

void TFormSS::ParsePageHeader(const String& Header, TPageLayout& Layout) {
    auto field = [&](TObfHeaderField F) { return HeaderField(Header, ObfHeaderColumns[F]); };
    Layout.FontSet = static_cast<uint8_t>(field(hfFontSet));
    Layout.LineSpacing = static_cast<uint8_t>(field(hfLineSpacing));
    Layout.SideMargin = static_cast<uint8_t>(field(hfSideMargin));
    Layout.TopMargin = static_cast<uint8_t>(field(hfTopMargin));
    Layout.Shift = static_cast<int8_t>(field(hfShift));
    Layout.Ornament = static_cast<uint8_t>(field(hfOrnament));
    Layout.OrnamentX = static_cast<int16_t>(field(hfOrnamentX));
    Layout.OrnamentY = static_cast<int16_t>(field(hfOrnamentY));
}

void TFormSS::GetPageLayout(int32_t Position, TPageLayout& Layout) {
    int32_t page = 0;
    const String* header =
        PageAt(Position, page) ? LineAt(TriviaList.get(), 2 * int64_t{page}) : nullptr;
    if (!header) {
        Layout = TPageLayout{1, 30, 30, 0, 0, 0, 500, 20};
        return;
    }
    ParsePageHeader(*header, Layout);
}

void TFormSS::GetPageText(int32_t Position, String& Text) {
    // A position outside the order has no page number: it names itself instead.
    int32_t page = Position;
    const String* line =
        PageAt(Position, page) ? LineAt(TriviaList.get(), 2 * int64_t{page} + 1) : nullptr;
    Text = line ? *line : u"Invalid trivia index " + IntToStr(page) + u".";
}
