// Font creation from the registered metric tables, glyph drawing and measuring.
#include "display/KX7Font.h"

#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"

namespace {

// Makes bitmap fonts from metric tables registered by number, which must happen before a font
// using that number is created. The start of the font name selects the table, and the whole name
// selects the library image with the glyph cells. Drawing and measuring both turn characters into
// slots and read widths from the table, so only drawing needs the image.
const TKX7FontMetrics* FontMetrics[TKX7Font::MaxMetrics + 1] = {};

// Checks everything about the name before the component exists, so a failure leaves nothing.
const TKX7FontMetrics* MetricsFor(TComponent* AOwner, const TKX7Name& Name) {
    if (AOwner && !dynamic_cast<TKX7Library*>(AOwner))
        throw VynFontException("Invalid font owner");
    // A name starting with "07" selects table 7. "40" is the last number accepted, and "41"
    // raises.
    const int32_t index = StrToInt(FromAnsi(Name.View().substr(0, 2)));
    if (index < 0 || index > TKX7Font::MaxMetrics)
        throw VynFontException("Invalid font name");
    if (!FontMetrics[index])
        throw VynFontException("Font not loaded");
    return FontMetrics[index];
}

} // namespace

void TKX7Font::RegisterMetrics(int32_t Index, const TKX7FontMetrics* Table) {
    if (Index < 0 || Index > MaxMetrics)
        throw VynFontException("Invalid font name");
    // Only the pointer is stored, so the table must outlive its use here. Registering nullptr
    // empties the entry again.
    FontMetrics[Index] = Table;
}

TKX7Font::TKX7Font(TComponent* AOwner, const TKX7Name& FontName)
    : TKX7Font(AOwner, FontName, MetricsFor(AOwner, FontName)) {}

TKX7Font::TKX7Font(TComponent* AOwner, const TKX7Name& FontName, const TKX7FontMetrics* Metrics)
    : TComponent(AOwner), Glyphs(Metrics->Glyphs), CellHeight(Metrics->CellHeight),
      RowPitch(Metrics->RowPitch) {
    if (auto* library = dynamic_cast<TKX7Library*>(AOwner)) {
        ImageNode = library->GetImage(FontName);
        // A constructor that throws gets no destructor call, so the reference from GetImage has to
        // be given back here.
        try {
            Image = library->LockImageData(ImageNode);
        } catch (...) {
            library->ReleaseImage(ImageNode);
            ImageNode = nullptr;
            throw;
        }
    }
}

TKX7Font::~TKX7Font() {
    if (auto* library = dynamic_cast<TKX7Library*>(Owner()); library && ImageNode)
        library->ReleaseImage(ImageNode);
    ImageNode = nullptr;
    Image = nullptr;
}

int32_t TKX7Font::Slot(char16_t c) {
    if (c == 0x0160)
        c = 127;
    else if (c == 0x0161)
        c = 160;
    if (c >= 32 && c <= 127)
        return c - 32;
    // Subtracting 64 closes the gap left by 128..159: 127 has slot 95, 160 gets 96 and 255 gets
    // 191. The glyph table therefore needs 192 entries.
    if (c >= 160 && c <= 255)
        return c - 64;
    return -1;
}

void TKX7Font::DrawText(TPoint& Pos, TKX7ImageData* Dest, std::u16string_view Text) {
    if (!Image || !Dest)
        return;
    for (char16_t c : Text) {
        const int32_t s = Slot(c);
        if (s < 0)
            continue;
        const TKX7Glyph& g = Glyphs[s];
        const int32_t top = (s / KX7GlyphsPerRow) * RowPitch;
        // The cell takes one extra column on each side of the glyph. X 10 and Width 6 give columns
        // 9 up to 17, which is 8 wide and exactly what the pen moves.
        const TRect cell{g.X - 1, top, g.X + g.Width + 1, top + CellHeight};
        Dest->Draw(Pos, Image, cell);
        Pos.X += g.Width + 2;
    }
}

TRect TKX7Font::TextExtent(TPoint Pos, std::u16string_view Text) const {
    if (Text.empty())
        return TRect{Pos.X, Pos.Y, Pos.X, Pos.Y};
    // The 2 columns of spacing are counted for every character, even one without a glyph, while
    // PenAdvance skips those. Three characters, two with widths 5 and 6 and one without a glyph,
    // measure 17 here but advance the pen by 15.
    int32_t right = Pos.X + 2 * static_cast<int32_t>(Text.size());
    for (char16_t c : Text)
        if (const int32_t s = Slot(c); s >= 0)
            right += Glyphs[s].Width;
    return TRect{Pos.X, Pos.Y, right, Pos.Y + CellHeight};
}

int32_t TKX7Font::TextWidth(std::u16string_view Text) const {
    return TextExtent(TPoint{0, 0}, Text).Right;
}

int32_t TKX7Font::PenAdvance(std::u16string_view Text) const {
    int32_t advance = 0;
    for (char16_t c : Text)
        if (const int32_t s = Slot(c); s >= 0)
            advance += Glyphs[s].Width + 2;
    return advance;
}
