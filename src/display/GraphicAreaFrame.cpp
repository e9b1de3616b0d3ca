// The scene control's look: painting with the process-wide first-paint rule, the frame of
// border and bevels drawn with the canvas, and the setters that change the frame or freeze
// the display. Includes GraphicArea.h and the library's surface.
#include "display/GraphicArea.h"

#include "imaging/KX7ImageData.h"

void TGraphicArea::Paint() {
    // GetLibrary must run first: when the library is gone it clears the stale Image pointer, which
    // is tested next. Painting with no image yet falls back to a plain fill or the inherited
    // paint.
    if (!GetLibrary() || !Image) {
        if (FBevelInner != bvNone || FBevelOuter != bvNone || FBorderWidth != 0) {
            DrawFrame();
            Canvas()->Brush.Color = clBtnFace;
            Canvas()->Brush.Style = bsSolid;
            Canvas()->FillRect(GetInnerRect());
        } else {
            Canvas()->Pen.Color = clRed;
            TPaintBox::Paint();
        }
        return;
    }
    // The first paint in the process draws nothing for a frameless control and only sets the flag;
    // a control with a frame draws at once.
    if (FirstPaintDone || FrameWidth() > 0) {
        const TRect clip = Canvas()->ClipRect();
        const TRect inner = GetInnerRect();
        // Damage is kept in image coordinates, whose origin is the inner corner: with a frame of
        // 3, a clip left of 10 becomes 7.
        Image->AddDamage(TRect{clip.Left - inner.Left, clip.Top - inner.Top,
                               clip.Right - inner.Left, clip.Bottom - inner.Top});
        DrawFrame();
        FlushDisplay();
    }
    FirstPaintDone = true;
}

void TGraphicArea::BevelColors(TBevelCut Cut, TColor& Top, TColor& Bottom) {
    if (Cut == bvLowered) {
        Top = clBtnShadow;
        Bottom = clBtnHighlight;
    } else {
        Top = clBtnHighlight;
        Bottom = clBtnShadow;
    }
}

void TGraphicArea::DrawFrame() {
    if (!Visible() || !Canvas()->Handle())
        return;
    TCanvas* canvas = Canvas();
    canvas->Pen.Style = psSolid;
    TColor top = clBtnHighlight, bottom = clBtnShadow;
    if (FBevelInner != bvNone || FBevelOuter != bvNone) {
        // Frame3D shrinks r by the width it draws, so the order outer, border, inner nests the
        // rings: widths 1, 2 and 1 move the left edge from 0 to 1, 3 and 4, the sum FrameWidth
        // returns.
        TRect r = ClientRect();
        if (FBevelOuter != bvNone) {
            BevelColors(FBevelOuter, top, bottom);
            Frame3D(canvas, r, top, bottom, FOuterBevelWidth);
        }
        if (FBorderWidth > 0)
            Frame3D(canvas, r, Color(), Color(), FBorderWidth);
        if (FBevelInner != bvNone) {
            BevelColors(FBevelInner, top, bottom);
            Frame3D(canvas, r, top, bottom, FInnerBevelWidth);
        }
        return;
    }
    canvas->Brush.Color = Color();
    canvas->Brush.Style = bsSolid;
    // FrameRect draws one pixel thick, so a border of 3 takes three nested rectangles.
    for (int32_t i = 0; i < FBorderWidth; ++i)
        canvas->FrameRect(TRect{i, i, Width() - i, Height() - i});
}

void TGraphicArea::SetBorderWidth(int32_t Value) {
    if (Value == FBorderWidth || Value < 0)
        return;
    FBorderWidth = Value;
    Invalidate();
}

void TGraphicArea::SetInnerBevelWidth(int32_t Value) {
    if (Value == FInnerBevelWidth || Value < 1)
        return;
    // While the inner cut is bvNone this width does not count in FrameWidth, so the image keeps
    // its size.
    FInnerBevelWidth = Value;
    Invalidate();
}

void TGraphicArea::SetOuterBevelWidth(int32_t Value) {
    if (Value == FOuterBevelWidth || Value < 1)
        return;
    FOuterBevelWidth = Value;
    Invalidate();
}

namespace {
// Between two real cuts only the frame's colours change; to or from none its width does.
void ChangeCut(TGraphicArea* Area, TBevelCut& Field, TBevelCut Value) {
    if (Value == Field)
        return;
    // GetImage has to see the old cut, before Field changes; without an image the control is
    // invalidated instead.
    const bool sameWidth = Field != bvNone && Value != bvNone && Area->GetImage() != nullptr;
    Field = Value;
    if (sameWidth)
        Area->DrawFrame();
    else
        Area->Invalidate();
}
} // namespace

void TGraphicArea::SetBevelInner(TBevelCut Value) {
    ChangeCut(this, FBevelInner, Value);
}

void TGraphicArea::SetBevelOuter(TBevelCut Value) {
    ChangeCut(this, FBevelOuter, Value);
}

void TGraphicArea::SetFreezeDisplay(bool Value) {
    if (Value == FFreezeDisplay)
        return;
    // FlushDisplay does nothing while the flag is set, so pending damage is flushed before
    // freezing, and thawing clears the flag first to show what gathered meanwhile.
    if (Value) {
        FlushDisplay();
        FFreezeDisplay = true;
    } else {
        FFreezeDisplay = false;
        FlushDisplay();
    }
}
