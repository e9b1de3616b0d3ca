// The label, the group box and the drawing helpers the dialog controls share.
// Includes StdCtrls.h.
#include "platform/forms/StdCtrls.h"

#include <algorithm>

namespace {
// Height of a line of text in a control's font.
int32_t LineHeight(const TFont& Font) {
    return Font.PixelSize() + 2;
}
} // namespace

void DrawRaisedEdge(TCanvas* Canvas, TRect& Rect) {
    Frame3D(Canvas, Rect, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(Canvas, Rect, cl3DLight, clBtnShadow, 1);
}

void DrawSunkenEdge(TCanvas* Canvas, TRect& Rect) {
    Frame3D(Canvas, Rect, clBtnShadow, clBtnHighlight, 1);
    Frame3D(Canvas, Rect, cl3DDkShadow, cl3DLight, 1);
}

void DrawFocusRect(TCanvas* Canvas, const TRect& Rect) {
    Canvas->Brush.Color = clBlack;
    Canvas->Brush.Style = bsSolid;
    for (int32_t x = Rect.Left; x < Rect.Right; x += 2) {
        Canvas->FillRect(TRect{x, Rect.Top, x + 1, Rect.Top + 1});
        Canvas->FillRect(TRect{x, Rect.Bottom - 1, x + 1, Rect.Bottom});
    }
    for (int32_t y = Rect.Top; y < Rect.Bottom; y += 2) {
        Canvas->FillRect(TRect{Rect.Left, y, Rect.Left + 1, y + 1});
        Canvas->FillRect(TRect{Rect.Right - 1, y, Rect.Right, y + 1});
    }
}

void DrawGlyph(TCanvas* Canvas, int32_t X, int32_t Y, const char* const* Rows, int32_t Count,
               const std::vector<TGlyphColour>& Colours) {
    Canvas->Brush.Style = bsSolid;
    for (int32_t row = 0; row < Count; ++row)
        for (int32_t col = 0; Rows[row][col] != 0; ++col)
            for (const TGlyphColour& g : Colours)
                if (g.Letter == Rows[row][col]) {
                    Canvas->Brush.Color = g.Color;
                    Canvas->FillRect(TRect{X + col, Y + row, X + col + 1, Y + row + 1});
                }
}

// ---- TLabel ----

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 65;
    FHeight = 13;
}

void TLabel::FitToText() {
    FCanvas.SetFont(EffectiveFont());
    const TPoint size = FCanvas.TextExtent(StripAccel(FCaption));
    SetBounds(FLeft, FTop, std::max(size.X, 1), LineHeight(EffectiveFont()));
}

void TLabel::SetCaption(const String& C) {
    TGraphicControl::SetCaption(C);
    FitToText();
}

void TLabel::Paint() {
    const TColor back = FParent != nullptr ? FParent->Color() : FColor;
    FCanvas.Brush.Color = back;
    FCanvas.Brush.Style = bsSolid;
    FCanvas.FillRect(TRect{0, 0, FWidth, FHeight});
    FCanvas.SetFont(EffectiveFont());
    FCanvas.FontColor = Enabled() ? clBtnText : clGrayText;
    FCanvas.TextOut(0, 0, StripAccel(FCaption));
}

// ---- TGroupBox ----

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 185;
    FHeight = 105;
    FocusOnClick = false;
}

void TGroupBox::Accelerate() {
    for (TCustomControl* c : TabOrderList(this))
        if (c->CanFocus()) {
            c->SetFocus();
            return;
        }
}

void TGroupBox::PaintFrame() {
    TCanvas& c = TextCanvas();
    c.Brush.Color = FColor;
    c.Brush.Style = bsSolid;
    c.FillRect(ClientRect());
    const int32_t top = LineHeight(EffectiveFont()) / 2;
    // The etched line: a highlight outline, and a shadow one a pixel up and left over it.
    c.Brush.Color = clBtnHighlight;
    c.FrameRect(TRect{1, top + 1, FWidth, FHeight});
    c.Brush.Color = clBtnShadow;
    c.FrameRect(TRect{0, top, FWidth - 1, FHeight - 1});
    if (FCaption.empty())
        return;
    const String plain = StripAccel(FCaption);
    const int32_t w = c.TextWidth(plain);
    c.Brush.Color = FColor;
    c.FillRect(TRect{6, 0, 8 + w + 2, LineHeight(EffectiveFont())});
    DrawCaption(8, 0, FCaption);
}

void TGroupBox::PaintWindow() {
    PaintFrame();
}
