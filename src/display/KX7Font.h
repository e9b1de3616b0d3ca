// Bitmap fonts: glyph cells copied out of one library image, placed by a compiled-in metric
// table registered under a number 0..40 that the font name's first two characters give.
#pragma once

#include <string_view>

#include "display/ArtTables.h"
#include "foundation/VynStd.h"
#include "imaging/KX7Types.h"
#include "platform/forms/Classes.h"

class TKX7ImageData;
class TImageNode;

class VynFontException : public VynException {
public:
    using VynException::VynException;
};

class TKX7Font : public TComponent {
public:
    static constexpr int MaxMetrics = 40;

    // Raises "Invalid font name" for an index outside 0..40.
    static void RegisterMetrics(int32_t Index, const TKX7FontMetrics* Table);

    // AOwner is the image library (or none: such a font measures but draws nothing).
    TKX7Font(TComponent* AOwner, const TKX7Name& FontName);
    ~TKX7Font() override;

    // Draws Text with its first cell's top-left at Pos and leaves Pos.X behind the last glyph.
    void DrawText(TPoint& Pos, TKX7ImageData* Dest, std::u16string_view Text);
    TRect TextExtent(TPoint Pos, std::u16string_view Text) const;
    int32_t TextWidth(std::u16string_view Text) const;
    // How far DrawText moves the pen for Text: characters without a glyph move it by nothing.
    int32_t PenAdvance(std::u16string_view Text) const;
    // The glyph slot of a character (U+0160 and U+0161 share the slots of 127 and 160), or -1
    // when it has none.
    static int32_t Slot(char16_t c);

    TImageNode* ImageNode = nullptr;
    TKX7ImageData* Image = nullptr;
    const TKX7Glyph* Glyphs = nullptr;
    int32_t CellHeight = 0;
    int32_t RowPitch = 0;

private:
    TKX7Font(TComponent* AOwner, const TKX7Name& FontName, const TKX7FontMetrics* Metrics);
};
