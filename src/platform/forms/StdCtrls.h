// The dialog controls: label, group box, push button, check box, radio group and horizontal
// scroll bar, in the classic 3-D look with the layer's system colours and the control's font.
// StdCtrls.cpp holds the label, the group box and the drawing helpers, StdButtons.cpp the
// button, check box and radio group, ScrollBar.cpp the scroll bar. Includes Focus.h.
#pragma once

#include <vector>

#include "platform/forms/Focus.h"

// A text on its parent, sized to the text.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    void SetCaption(const String& C) override;
    void Paint() override;

private:
    void FitToText();
};

// A frame with a caption (its access key moves the focus to the first control inside).
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    void Accelerate() override;

protected:
    void PaintWindow() override;
    // The etched frame and the caption over it.
    void PaintFrame();
};

// What a push button and a check box share: Space pushes the control, and letting go of it acts
// (Click) once, if it went down on this control and the focus stayed; the keyboard's
// auto-repeat of a held Space does nothing.
class TButtonControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    bool KeyDown(WORD Key, TShiftState Shift, bool Repeat) override;
    bool KeyUp(WORD Key, TShiftState Shift) override;
    void FocusLost() override;

protected:
    // Space is held down on this control.
    bool SpacePushed() const { return FSpacePushed; }

private:
    void SetSpacePushed(bool V);
    bool FSpacePushed = false;
};

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);
    // The default button: Enter presses it unless another button has the focus.
    bool Default = false;

protected:
    void PaintWindow() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    bool FPressing = false; // the left button went down here and is held
    bool FDown = false;     // drawn pushed in
};

// Setting Checked raises OnClick when the state changes, as a click does.
class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    // Where the caption starts, after the well.
    static constexpr int32_t CaptionLeft = 17;
    bool Checked() const { return FChecked; }
    void SetChecked(bool V);
    void Click() override; // toggles, then OnClick

protected:
    void PaintWindow() override;

private:
    bool FChecked = false;
    bool FInClick = false;
};

// A group box of exclusive items laid out in columns. Changing ItemIndex raises OnClick.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* AOwner);
    // Where an item's caption starts in its rectangle, after the circle.
    static constexpr int32_t CaptionLeft = 16;
    const std::vector<String>& Items() const { return FItems; }
    void SetItems(const std::vector<String>& Items);
    int32_t Columns() const { return FColumns; }
    void SetColumns(int32_t V);
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t V);
    // Item I's rectangle in client coordinates.
    TRect ItemRect(int32_t I);
    bool KeyDown(WORD Key, TShiftState Shift, bool Repeat) override;
    void Click() override {}
    void Accelerate() override { SetFocus(); }

protected:
    void PaintWindow() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    std::vector<String> FItems;
    int32_t FColumns = 1;
    int32_t FItemIndex = -1;
};

enum TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom
};

// A horizontal scroll bar: arrows at both ends, the track between, a thumb that can be
// dragged. OnChange comes exactly when Position changes, also when a range change moves it.
class TScrollBar : public TCustomControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    int32_t Min() const { return FMin; }
    int32_t Max() const { return FMax; }
    int32_t Position() const { return FPosition; }
    int32_t PageSize() const { return FPageSize; }
    void SetMin(int32_t V) { SetParams(FPosition, V, FMax); }
    void SetMax(int32_t V) { SetParams(FPosition, FMin, V); }
    void SetPosition(int32_t V) { SetParams(V, FMin, FMax); }
    void SetPageSize(int32_t V);
    // The position clamped into Min..Max; raises EInvalidOperation when Max < Min.
    void SetParams(int32_t APosition, int32_t AMin, int32_t AMax);
    int32_t SmallChange = 1;
    int32_t LargeChange = 1;
    TNotifyEvent OnChange;

    bool KeyDown(WORD Key, TShiftState Shift, bool Repeat) override;
    void Click() override {}
    // The thumb's rectangle in client coordinates (empty when disabled).
    TRect ThumbRect() const;
    // A held arrow or track repeats its step after RepeatDelay, then every RepeatInterval
    // (milliseconds); the track stops once the thumb reaches the mouse.
    static constexpr uint32_t RepeatDelay = 400, RepeatInterval = 50;
    void WndProc(TMessage& Message) override;

protected:
    void PaintWindow() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    int32_t ArrowWidth() const;
    int32_t ThumbWidth() const;
    int32_t Travel() const; // pixels the thumb can move
    void Scroll(TScrollCode Code, int32_t Value = 0);
    // The step a press at X makes (arrows and track); false on the thumb.
    bool StepAt(int32_t X, TScrollCode& Code) const;
    int32_t FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
    int32_t FGrab = -1;      // while dragging: the mouse's offset into the thumb
    bool FRepeating = false; // an arrow or the track is held
    TScrollCode FRepeatCode = scLineUp;
    int32_t FMouseX = 0; // where the held mouse is
};

// Drawing helpers the controls share (StdCtrls.cpp).
// The raised edge of a button face: light outside, dark shadow under it.
void DrawRaisedEdge(TCanvas* Canvas, TRect& Rect);
// The sunken edge of a check box well.
void DrawSunkenEdge(TCanvas* Canvas, TRect& Rect);
// A dotted outline, every other pixel, as the focus is shown.
void DrawFocusRect(TCanvas* Canvas, const TRect& Rect);
// Pixels of a small picture: each row a string, '.' left alone, other letters a colour.
struct TGlyphColour {
    char Letter;
    TColor Color;
};
void DrawGlyph(TCanvas* Canvas, int32_t X, int32_t Y, const char* const* Rows, int32_t Count,
               const std::vector<TGlyphColour>& Colours);
