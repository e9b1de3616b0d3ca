// Text block layout: each line is measured to find where it breaks, placed by the alignment,
// drawn (or only walked) run by run, and advanced; the background is painted first.
#include "display/TxtBlock.h"

#include <algorithm>

#include "display/KX7Tile.h"
#include "imaging/KX7ImageData.h"

TKX7Font* TFontList::FirstFont() const {
    return Head ? static_cast<TFontNode*>(Head)->Font : nullptr;
}

TKX7Font* TFontList::FindFont(const String& AID) const {
    auto* node = static_cast<TFontNode*>(Find(AID));
    return node ? node->Font : nullptr;
}

void TBGArea::Draw(TKX7ImageData* Dest, const TRect& Rect) const {
    switch (Mode) {
    case 1:
        Dest->FillRect(Rect, Color);
        break;
    case 2:
        if (Image) {
            TRect source{Offset.X, Offset.Y, Offset.X + (Rect.Right - Rect.Left),
                         Offset.Y + (Rect.Bottom - Rect.Top)};
            Dest->Draw(TPoint{Rect.Left, Rect.Top}, Image, source);
        }
        break;
    case 3:
        if (TileSource)
            TileFillRect(TileSource, Dest, Offset, Rect);
        break;
    default:
        break;
    }
}

// Without a first font the block lays nothing out, so its line metrics are only kept at 0.
TTextBlock::TTextBlock(TKX7Font* Font, const String& ID)
    : FontList(new TFontList),
      LineGap(static_cast<int8_t>(Font ? Font->RowPitch - Font->CellHeight : 0)),
      EmptyLineHeight(static_cast<int8_t>(Font ? Font->RowPitch : 0)), Background(new TBGArea) {
    FontList->AddLast(new TFontNode(Font, ID));
}

TTextBlock::~TTextBlock() {
    delete FontList;
    delete Background;
}

void TTextBlock::AddFont(TKX7Font* Font, const String& ID) {
    FontList->AddLast(new TFontNode(Font, ID));
}

void TTextBlock::SetMargins(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom) {
    MarginLeft = Left;
    MarginTop = Top;
    MarginRight = Right;
    MarginBottom = Bottom;
}

int32_t TTextBlock::Draw(TKX7ImageData* Dest, const TRect& Rect, const char16_t* Text,
                         const char16_t* Limit, bool Reset) {
    int32_t width = 0, height = 0;
    return DrawEx(Dest, Rect, Text, Limit, Reset, width, height);
}

// One layout call. Positions are counted from the start of the current line; the limit acts
// exactly like the text's closing 0, so no line takes a character at or beyond it.
class TTextBlock::Layout {
public:
    Layout(TTextBlock& block, TKX7ImageData* dest, const TRect& inner, const char16_t* text,
           const char16_t* limit)
        : b_(block), dest_(dest), il_(inner.Left), it_(inner.Top), ir_(inner.Right),
          ib_(inner.Bottom), text_(text), limit_(limit) {}

    // Lays out every line that fits; answers the characters consumed and the widest line.
    int32_t Run(int32_t& widest, int32_t& y) {
        int32_t x = il_;
        y = it_;
        widest = 0;
        const char16_t* p = text_;
        while (At(p, 0) != 0 && y + b_.CurrentFont->CellHeight <= ib_) {
            line_ = p;
            lineStart_ = x;
            y_ = y;
            Measure(x);
            widest = std::max(widest, lineWidth_);
            x = Place();
            sawFullHeight_ = false;
            const int32_t stop = Walk(x, &sawFullHeight_);
            const char16_t stopChar = At(stop);
            p += end_;
            if (!hardBreak_ && stopChar == u' ')
                ++p;
            if (x == il_ && !sawFullHeight_) {
                y += std::max<int32_t>(b_.EmptyLineHeight, 1);
            } else {
                y += std::max<int32_t>(b_.CurrentFont->CellHeight + b_.LineGap, 1);
                x = il_;
            }
            continuation_ = !hardBreak_;
            if (continuation_)
                x += b_.ContinuationIndent;
        }
        return static_cast<int32_t>(p - text_);
    }

private:
    // The character k places after Base, or 0 at the end of the text or at the limit.
    char16_t At(const char16_t* base, int32_t k) const {
        const char16_t* q = base + k;
        if (limit_ && q >= limit_)
            return 0;
        return *q;
    }
    char16_t At(int32_t k) const { return At(line_, k); }

    // What the pen moves for c when it is drawn: a character without a glyph moves it by
    // nothing, so it takes no room on the line either, and an aligned line ends at its edge.
    int32_t CharWidth(char16_t c) const { return b_.CurrentFont->PenAdvance({&c, 1}); }

    // Reads up to Count digits after the escape letter at K; answers the value (0 when the
    // digits stop early) and sets Next to the first character after those read.
    int32_t Digits(int32_t k, int count, int32_t& next) const {
        int32_t value = 0;
        int read = 0;
        next = k + 1;
        while (read < count) {
            char16_t c = At(next);
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
            ++read;
            ++next;
        }
        return read == count ? value : 0;
    }

    TKX7Font* FontFor(char16_t id) const { return b_.FontList->FindFont(String(1, id)); }

    // The position after the unit that starts at I: one character, or a whole escape with
    // its letter and digits.
    int32_t UnitEnd(int32_t i) const {
        if (At(i) != u'\\')
            return i + 1;
        const char16_t d = At(i + 1);
        if (d == 0)
            return i + 1;
        if (d == u't' || d == u'T') {
            int32_t next = 0;
            Digits(i + 1, d == u't' ? 2 : 3, next);
            return next;
        }
        return i + 2;
    }

    // K, or the start of the escape that K lies inside, so that a cut never splits one.
    int32_t UnitStart(int32_t k) const {
        for (int32_t i = 0; i < k;) {
            const int32_t next = UnitEnd(i);
            if (next > k)
                return i;
            i = next;
        }
        return k;
    }

    // Finds where the line that starts at line_ with the pen at X ends.
    void Measure(int32_t x) {
        firstFont_ = b_.CurrentFont;
        end_ = 0;
        hardBreak_ = false;
        hyphenBreak_ = false;
        int32_t hyphenWidth = 0;
        spaces_ = 0;
        lineWidth_ = 0;
        int32_t j = 0;
        bool stopped = false;
        // Takes the character at K onto the line when it fits; else the measuring ends.
        auto measureChar = [&](int32_t k) {
            const int32_t w = CharWidth(At(k));
            if (x + w > ir_) {
                j = k;
                stopped = true;
            } else {
                x += w;
                j = k + 1;
            }
        };
        while (!stopped && !hardBreak_ && At(j) != 0 && (x + hyphenWidth <= ir_ || At(j) == u' ')) {
            const char16_t c = At(j);
            if (c == 13) {
                hardBreak_ = true;
                end_ = At(j + 1) == 10 ? j + 2 : j + 1;
                lineWidth_ = x - il_;
            } else if (c == 1) {
                x += CharWidth(u'0');
                j += 1;
            } else if (c == u'`') {
                const int32_t h = CharWidth(u'-');
                if (x + h <= ir_) {
                    end_ = j + 1;
                    lineWidth_ = x - il_;
                    if (j > 0) {
                        hyphenBreak_ = true;
                        hyphenWidth = h;
                    }
                } else {
                    x = ir_ + 1;
                }
                j += 1;
            } else if (c == u'\\') {
                const char16_t d = At(j + 1);
                if (d == u'n' || d == u'N') {
                    hardBreak_ = true;
                    end_ = j + 2;
                    lineWidth_ = x - il_;
                } else if (d == u'p') {
                    x += 1;
                    j += 2;
                } else if (d == u't' || d == u'T') {
                    int32_t next = 0;
                    const int32_t value = Digits(j + 1, d == u't' ? 2 : 3, next);
                    x = d == u't' ? x + value : il_ + value;
                    j = next;
                } else if (d == u'\\') {
                    measureChar(j + 1);
                } else if (d == 0) {
                    measureChar(j); // a closing backslash is laid out as itself
                } else if (TKX7Font* font = FontFor(d)) {
                    b_.CurrentFont = font;
                    j += 2;
                } else {
                    measureChar(j + 1);
                }
            } else {
                if (c == u' ' && x <= ir_) {
                    end_ = j;
                    lineWidth_ = x - il_;
                    hyphenBreak_ = false;
                    ++spaces_;
                }
                measureChar(j);
            }
            if (hardBreak_)
                hyphenBreak_ = false;
            if (!hyphenBreak_)
                hyphenWidth = 0;
        }

        if (At(j) == 0) {
            end_ = j;
            lineWidth_ = x - il_;
            hyphenBreak_ = false;
        } else if (end_ == 0) {
            while (j > 0 && At(j - 1) == u'\\')
                j -= 2;
            end_ = UnitStart(std::max(j - 1, 0));
            // A cut line is as wide as what it draws.
            b_.CurrentFont = firstFont_;
            lineWidth_ = WalkWidth(lineStart_) - il_;
        }
        if (hyphenBreak_)
            lineWidth_ += hyphenWidth;
        if (!hardBreak_ && At(end_) == u' ')
            --spaces_;
        else if (!hyphenBreak_)
            spaces_ = 0;
        b_.CurrentFont = firstFont_;
        slack_ = (ir_ - il_) - lineWidth_;
    }

    // The pen at which drawing starts, by the alignment.
    int32_t Place() {
        switch (b_.Alignment) {
        case 1:
            return il_ + slack_;
        case 2:
            return il_ + slack_ / 2;
        default:
            return il_ + (continuation_ ? b_.ContinuationIndent : 0);
        }
    }

    // Width walk of a cut line without drawing (which also leaves the spaces alone, as only
    // drawing widens them); restores the font afterwards.
    int32_t WalkWidth(int32_t x) {
        TKX7ImageData* saved = dest_;
        dest_ = nullptr;
        Walk(x, nullptr);
        dest_ = saved;
        b_.CurrentFont = firstFont_;
        return x;
    }

    void Flush(int32_t& x) {
        if (b_.run_.empty())
            return;
        if (dest_) {
            TPoint pos{x, y_};
            b_.CurrentFont->DrawText(pos, dest_, b_.run_);
            x = pos.X;
        } else {
            x += b_.CurrentFont->PenAdvance(b_.run_);
        }
        b_.run_.clear();
    }

    // Walks the characters 0 .. end_-1 of the line from the pen X, drawing when there is a
    // destination; answers where it stopped (an escape may reach past end_).
    int32_t Walk(int32_t& x, bool* sawFullHeight) {
        String& r = b_.run_;
        r.clear();
        int32_t slack = slack_;
        int32_t i = 0;
        while (i < end_) {
            const char16_t c = At(i);
            if (c == u'\\') {
                const char16_t d = At(i + 1);
                if (d == u'p') {
                    Flush(x);
                    x += 1;
                    i += 2;
                } else if (d == u't' || d == u'T') {
                    int32_t next = 0;
                    const int32_t value = Digits(i + 1, d == u't' ? 2 : 3, next);
                    Flush(x);
                    x = d == u't' ? x + value : il_ + value;
                    i = next;
                } else if (d == u'N') {
                    if (sawFullHeight)
                        *sawFullHeight = true;
                    i += 2;
                } else if (d == u'n') {
                    Flush(x);
                    i += 2;
                } else if (d == u'\\') {
                    Flush(x);
                    r.push_back(u'\\');
                    Flush(x);
                    i += 2;
                } else if (d == 0) {
                    r.push_back(u'\\');
                    i += 1;
                } else if (TKX7Font* font = FontFor(d)) {
                    Flush(x);
                    b_.CurrentFont = font;
                    i += 2;
                } else {
                    r.push_back(d);
                    Flush(x);
                    i += 2;
                }
            } else if (c == u' ' && b_.Alignment == 3 && spaces_ > 0 && dest_) {
                const int32_t n = (slack + spaces_ - 1) / spaces_;
                Flush(x);
                x += CharWidth(u' ') + n;
                slack -= n;
                --spaces_;
                i += 1;
            } else if (c == u'`') {
                if (hyphenBreak_ && i == end_ - 1)
                    r.push_back(u'-');
                i += 1;
            } else if (c == 1) {
                Flush(x);
                x += CharWidth(u'0');
                i += 1;
            } else {
                r.push_back(c);
                i += 1;
            }
        }
        Flush(x);
        return i;
    }

    TTextBlock& b_;
    TKX7ImageData* dest_;
    const int32_t il_, it_, ir_, ib_;
    const char16_t* text_;
    const char16_t* limit_;

    const char16_t* line_ = nullptr;
    TKX7Font* firstFont_ = nullptr;
    int32_t end_ = 0;
    bool hardBreak_ = false;
    bool hyphenBreak_ = false;
    int32_t spaces_ = 0;
    int32_t lineWidth_ = 0;
    int32_t slack_ = 0;
    bool continuation_ = false;
    bool sawFullHeight_ = false;
    int32_t lineStart_ = 0; // the pen where the line's measuring began
    int32_t y_ = 0;         // top of the current line
};

int32_t TTextBlock::DrawEx(TKX7ImageData* Dest, const TRect& Rect, const char16_t* Text,
                           const char16_t* Limit, bool Reset, int32_t& Width, int32_t& Height) {
    Width = 0;
    Height = 0;
    if (Reset) {
        CurrentFont = FontList->FirstFont();
        ActiveLeft = MarginLeft;
        ActiveTop = MarginTop;
        ActiveRight = MarginRight;
        ActiveBottom = MarginBottom;
    }
    const TRect inner{Rect.Left + ActiveLeft, Rect.Top + ActiveTop, Rect.Right - ActiveRight,
                      Rect.Bottom - ActiveBottom};
    if (Dest)
        Background->Draw(Dest, FullRectBackground ? Rect : inner);
    if (!CurrentFont)
        return 0;
    int32_t widest = 0, y = inner.Top, consumed = 0;
    if (Text) {
        Layout layout(*this, Dest, inner, Text, Limit);
        consumed = layout.Run(widest, y);
    }
    Width = widest + ActiveLeft + ActiveRight;
    Height = y - Rect.Top + ActiveBottom;
    if (Height > 0)
        Height -= LineGap;
    return consumed;
}
