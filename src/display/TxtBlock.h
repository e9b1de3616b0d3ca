// The multi-font text block: lays escaped text out into a rectangle of a drawing surface (or
// only measures it), wrapping at spaces and soft hyphens, and its background painter.
// Includes the node lists, the font and the drawing surface.
#pragma once

#include "display/KX7Font.h"
#include "foundation/IDList.h"

class TKX7ImageData;
class TKX7Tile;

class TFontNode : public TIDNode {
public:
    TFontNode(TKX7Font* AFont, const String& AID) : TIDNode(AID), Font(AFont) {}
    TKX7Font* Font;
};

class TFontList : public TIDList {
public:
    TKX7Font* FirstFont() const;
    TKX7Font* FindFont(const String& AID) const;
};

// What is painted under the text: 0 nothing, 1 a colour, 2 part of an image, 3 tiles.
class TBGArea : public TObject {
public:
    uint8_t Mode = 0;
    uint8_t Color = 255;
    TKX7ImageData* Image = nullptr;
    TPoint Offset;
    TKX7Tile* TileSource = nullptr;

    void Draw(TKX7ImageData* Dest, const TRect& Rect) const;
};

class TTextBlock : public TObject {
public:
    TTextBlock(TKX7Font* Font, const String& ID);
    TTextBlock(const TTextBlock&) = delete;
    TTextBlock& operator=(const TTextBlock&) = delete;
    ~TTextBlock() override;

    void AddFont(TKX7Font* Font, const String& ID);
    void SetMargins(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom);

    // Text ends with the character 0; Limit (or nullptr) is a later position in the same text.
    // Dest nullptr only measures. Answers the number of characters consumed.
    int32_t Draw(TKX7ImageData* Dest, const TRect& Rect, const char16_t* Text,
                 const char16_t* Limit, bool Reset);
    int32_t DrawEx(TKX7ImageData* Dest, const TRect& Rect, const char16_t* Text,
                   const char16_t* Limit, bool Reset, int32_t& Width, int32_t& Height);

    TFontList* FontList;
    int8_t LineGap;
    int16_t MarginLeft = 6, MarginTop = 6, MarginRight = 6, MarginBottom = 6;
    int16_t ActiveLeft = 0, ActiveTop = 0, ActiveRight = 0, ActiveBottom = 0;
    TKX7Font* CurrentFont = nullptr;
    uint8_t Alignment = 0; // 0 left, 1 right, 2 centred, 3 justified; above 3 counts as left
    int8_t EmptyLineHeight;
    bool FullRectBackground = true;
    int8_t ContinuationIndent = 0;
    TBGArea* Background;

private:
    class Layout;
    String run_; // reused between calls so a layout allocates nothing once warmed up
};
