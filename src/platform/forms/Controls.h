// Controls: the placed, visible parts of a form. TControl (bounds, alignment, visibility,
// mouse events in its own coordinates), TWinControl (a window of the layer with child
// controls, painting them and routing mouse input to the one under the mouse) and
// TGraphicControl (windowless, painting on its parent's window). Includes Graphics.h and the
// window level's WinUser.h.
#pragma once

#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/system/WinUser.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;

using TMouseEvent = TMethod<TObject*, TMouseButton, TShiftState, int32_t, int32_t>;
using TMouseMoveEvent = TMethod<TObject*, TShiftState, int32_t, int32_t>;
using TMouseWheelEvent = TMethod<TObject*, TShiftState, int32_t, TPoint, bool&>;
using TKeyEvent = TMethod<TObject*, WORD&, TShiftState>;
using TKeyPressEvent = TMethod<TObject*, char16_t&>;

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetLeft(int32_t V) { SetBounds(V, FTop, FWidth, FHeight); }
    void SetTop(int32_t V) { SetBounds(FLeft, V, FWidth, FHeight); }
    void SetWidth(int32_t V) { SetBounds(FLeft, FTop, V, FHeight); }
    void SetHeight(int32_t V) { SetBounds(FLeft, FTop, FWidth, V); }
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
    int32_t ClientWidth() const { return ClientRect().Right; }
    int32_t ClientHeight() const { return ClientRect().Bottom; }
    virtual void SetClientWidth(int32_t V) { SetWidth(V); }
    virtual void SetClientHeight(int32_t V) { SetHeight(V); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign A);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool V);
    // Visible, and so are all its parents (a form: shown).
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool V) { FEnabled = V; }
    TColor Color() const { return FColor; }
    void SetColor(TColor C);
    TCursor Cursor() const { return FCursor; }
    virtual void SetCursor(TCursor C) { FCursor = C; }
    String Caption() const { return FCaption; }
    virtual void SetCaption(const String& C);

    virtual void Invalidate();
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void BringToFront();
    // Scales the bounds by M / D (rounded), and those of the controls inside.
    virtual void ChangeScale(int32_t M, int32_t D);

    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;
    // This control's client origin in the coordinates of its window (itself for a window).
    TPoint OriginInWindow() const;
    // The window this control draws in: its own, or its parent's for a windowless control.
    virtual HWND DrawingWindow();

    // Input, in this control's client coordinates.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void Click();

    // The font the control draws its text in: its own, or its parent's while ParentFont.
    const TFont& EffectiveFont() const;
    // Whether its hint shows: its own ShowHint, or its parent's while ParentShowHint.
    bool HintsShown() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    String Hint;
    bool ShowHint = false;
    bool ParentShowHint = true;
    TFont Font;
    bool ParentFont = true;

protected:
    friend class TWinControl;
    // Called once the bounds have been stored.
    virtual void BoundsChanged() {}
    TWinControl* FParent = nullptr;
    int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    TCursor FCursor = crDefault;
    String FCaption;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    void BeforeDestruction() override;

    // The window, made on first use (with the parents' windows it needs).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    HWND DrawingWindow() override { return Handle(); }
    void SetVisible(bool V) override;
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void Invalidate() override;

    int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
    TControl* Controls(int32_t Index) const { return FControls.at(Index); }
    void InsertControl(TControl* C);
    void RemoveControl(TControl* C);
    void ChangeScale(int32_t M, int32_t D) override;
    void ScaleBy(int32_t M, int32_t D) { ChangeScale(M, D); }
    // Lays out the children aligned to the client area.
    void Realign();
    // The part of the client area that aligned children share.
    virtual void AdjustClientRect(TRect& Rect) { (void)Rect; }
    // The control under a point of the client area: a windowless child, or nullptr.
    TControl* ControlAtPos(TPoint P);

    // Message handling: every message of the window comes here first.
    virtual void WndProc(TMessage& Message);
    // What the window does with a message nothing else took.
    virtual void DefaultHandler(TMessage& Message);
    // Paints Area (client coordinates) of this control and of everything inside it into the
    // top-level framebuffer.
    virtual void PaintArea(const TRect& Area, bool Erase);

    TCanvas* Canvas() { return &FCanvas; }

    // Tab order among the siblings (ties keep the order of insertion), and whether Tab
    // stops here.
    int32_t TabOrder = 0;
    bool TabStop = false;

protected:
    friend class TControl;
    // Draws this control's own look with Canvas (clipped to the area being painted).
    virtual void PaintWindow() {}
    virtual TWindowParams CreateParams();
    virtual void CreateWnd();
    void DestroyHandle();
    virtual void ChildMoved(TControl* Child) { (void)Child; }
    void MouseMessage(TMessage& Message);
    static LRESULT StaticWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

    HWND FHandle = 0;
    bool FAligning = false;
    std::vector<TControl*> FControls;
    TControlCanvas FCanvas{this};
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() { return &FCanvas; }
    // Paints with Canvas already set to the parent's context for the area being painted.
    virtual void Paint() {}

protected:
    TControlCanvas FCanvas{this};
};

// The control that took the last mouse button press, which sees the mouse until release.
TControl* CaptureControl();
void SetCaptureControl(TControl* C);

// Told when a control goes, so that the focus and the hint forget it (Focus.cpp).
void ControlDestroyed(TControl* C);
// Told where the mouse is and when a button goes down, for the hints (Hints.cpp).
void HintMouseMoved(TControl* Over);
void CancelHint();
