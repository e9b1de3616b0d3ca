// Colours, pens, brushes and the canvas that draws through a device context of the GDI; the
// three-dimensional frame routine of bevels. Includes Classes.h and the system's Gdi.h.
#pragma once

#include "platform/forms/Classes.h"
#include "platform/system/Gdi.h"

// 0x00BBGGRR, or a system colour: 0xFF000000 plus the system colour index.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = TColor(0xFF000005u);
constexpr TColor clWindowText = TColor(0xFF000008u);
constexpr TColor clBtnFace = TColor(0xFF00000Fu);
constexpr TColor clBtnShadow = TColor(0xFF000010u);
constexpr TColor clBtnText = TColor(0xFF000012u);
constexpr TColor clBtnHighlight = TColor(0xFF000014u);
constexpr TColor cl3DDkShadow = TColor(0xFF000015u);
constexpr TColor cl3DLight = TColor(0xFF000016u);
constexpr TColor clInfoText = TColor(0xFF000017u);
constexpr TColor clInfoBk = TColor(0xFF000018u);
constexpr TColor clGrayText = TColor(0xFF000011u);

// The RGB value of a colour; system colours take the classic desktop scheme.
COLORREF ColorToRGB(TColor Color);

// A font by name and height: a negative height is the character height in pixels, a
// positive one the cell height. Every name maps to the layer's one UI font.
struct TFont {
    String Name = u"MS Sans Serif";
    int32_t Height = -11;
    // The pixel size the layer's UI font is drawn at.
    int32_t PixelSize() const { return Height < 0 ? -Height : Height * 4 / 5; }
};

enum TPenStyle { psSolid, psDash, psDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int32_t Width = 1;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TCanvas : public TObject {
public:
    ~TCanvas() override;
    // The device context, made on first use by canvases that know where they draw.
    HDC Handle();
    // Draws through DC from now on (nullptr: none); the canvas does not free it.
    virtual void SetHandle(HDC DC);
    bool HandleAllocated() const { return FHandle != nullptr; }
    // The area the context may draw in, in its own coordinates.
    TRect ClipRect();
    void FillRect(const TRect& Rect);  // with the brush colour
    void FrameRect(const TRect& Rect); // a one-pixel outline in the brush colour
    // Text in the layer's UI font, top-left at (X, Y), in FontColor.
    void TextOut(int32_t X, int32_t Y, const String& Text);
    // The extent TextOut would cover, drawing nothing.
    TPoint TextExtent(const String& Text);
    int32_t TextWidth(const String& Text) { return TextExtent(Text).X; }
    void SetFont(const TFont& Font) { FontSize = Font.PixelSize(); }
    TColor FontColor = clWindowText;
    int32_t FontSize = 13;

    TPen Pen;
    TBrush Brush;

protected:
    virtual void CreateHandle() {}
    HDC FHandle = nullptr;
};

class TControl;

// The canvas of a control: a context over the control's window, or for a windowless control
// over its parent's, with the origin at the control and the clip limited to it. The context
// is given back after every message the layer dispatches.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* AControl) : FControl(AControl) {}
    ~TControlCanvas() override;
    // A context the canvas made itself is given back first.
    void SetHandle(HDC DC) override;
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TControl* FControl;
    bool FOwnsHandle = false;
};

// Frees the contexts that control canvases made since the last call.
void FreeDeviceContexts();
// Marks one message being handled; the outermost one gives the contexts back at its end.
class TMessageScope {
public:
    TMessageScope();
    ~TMessageScope();
    TMessageScope(const TMessageScope&) = delete;
    TMessageScope& operator=(const TMessageScope&) = delete;
};

// Draws Width nested outlines, top and left edges in TopColor, bottom and right edges in
// BottomColor, and leaves Rect shrunk by Width on every side.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width);
