// Panels, paint boxes and timers. Includes ExtCtrls.h and Forms.h (exception routing).
#include "platform/forms/ExtCtrls.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/system/Exceptions.h"

// ---- TPanel ----

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 185;
    FHeight = 41;
}

// Thickness of the frame on one side. Each bevel other than bvNone counts, bvSpace included: a
// border of 2 with both bevels at width 1 gives 4.
int32_t TPanel::FrameWidth() const {
    return FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) +
           (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TPanel::AdjustClientRect(TRect& Rect) {
    const int32_t f = FrameWidth();
    Rect = TRect{Rect.Left + f, Rect.Top + f, Rect.Right - f, Rect.Bottom - f};
}

void TPanel::SetBevelInner(TBevelCut V) {
    FBevelInner = V;
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut V) {
    FBevelOuter = V;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int32_t V) {
    FBevelWidth = std::max(V, 1);
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(int32_t V) {
    FBorderWidth = std::max(V, 0);
    Realign();
    Invalidate();
}

void TPanel::SetAutoSize(bool V) {
    FAutoSize = V;
    if (V)
        FitToChildren();
}

// Moves that arrive while FAligning is set are ignored, so laying out the aligned children does
// not resize the panel in the middle of the pass.
void TPanel::ChildMoved(TControl* Child) {
    (void)Child;
    if (FAutoSize && !FAligning)
        FitToChildren();
}

// Measures the furthest right and bottom edges of the visible children. Their positions already
// contain the left and top frame, so the frame is added only once: a child at Left 5 with Width
// 100 and a frame of 1 makes the panel 106 wide.
void TPanel::FitToChildren() {
    int32_t right = 0, bottom = 0;
    bool any = false;
    for (TControl* c : FControls)
        if (c->Visible()) {
            right = std::max(right, c->Left() + c->Width());
            bottom = std::max(bottom, c->Top() + c->Height());
            any = true;
        }
    // With no visible child the panel keeps its size instead of shrinking to its bare frame.
    if (any)
        SetBounds(FLeft, FTop, right + FrameWidth(), bottom + FrameWidth());
}

// Paints from the outside in: outer bevel, border in the panel's own colour, inner bevel, then the
// fill. The same r passes through every Frame3D call, so this order has to match the thickness
// that FrameWidth adds up.
void TPanel::PaintWindow() {
    TRect r = ClientRect();
    // Only bvLowered puts the shadow on top; bvRaised and bvSpace both get the highlight there.
    auto colours = [](TBevelCut Cut, TColor& Top, TColor& Bottom) {
        Top = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
        Bottom = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
    };
    TColor top = clBtnHighlight, bottom = clBtnShadow;
    if (FBevelOuter != bvNone) {
        colours(FBevelOuter, top, bottom);
        Frame3D(&FCanvas, r, top, bottom, FBevelWidth);
    }
    Frame3D(&FCanvas, r, FColor, FColor, FBorderWidth);
    if (FBevelInner != bvNone) {
        colours(FBevelInner, top, bottom);
        Frame3D(&FCanvas, r, top, bottom, FBevelWidth);
    }
    FCanvas.Brush.Color = FColor;
    FCanvas.Brush.Style = bsSolid;
    FCanvas.FillRect(r);
    // Half the font size is taken off the middle to centre the text vertically: Top 1, Bottom 40
    // and FontSize 12 give 20 - 6 = 14.
    if (!FCaption.empty())
        FCanvas.TextOut(r.Left + 4, (r.Top + r.Bottom) / 2 - FCanvas.FontSize / 2, FCaption);
}

// ---- TPaintBox ----

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 105;
    FHeight = 105;
}

void TPaintBox::Paint() {
    // Set on every paint, so a handler starts with the control's colour whatever brush colour the
    // previous one left.
    FCanvas.Brush.Color = FColor;
    if (OnPaint)
        OnPaint(this);
}

// ---- TTimer ----

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    // Ticks arrive as messages to a hidden window of the timer's own, and UserData is how the
    // static TimerProc finds this object again. No system timer starts here, because OnTimer is
    // still unassigned.
    TWindowParams p;
    p.Style = NativeStyle::Hidden;
    p.WndProc = &TTimer::TimerProc;
    p.UserData = reinterpret_cast<LONG_PTR>(this);
    FWindow = CreateLayerWindow(p);
}

TTimer::~TTimer() {
    FEnabled = false;
    if (FWindow != 0) {
        KillTimer(FWindow, 1);
        // The link is cleared before the window goes, so a message sent during DestroyWindow takes
        // the default path in TimerProc and does not reach an object being destroyed.
        SetWindowLongPtr(FWindow, GWLP_USERDATA, 0);
        DestroyWindow(FWindow);
    }
}

void TTimer::UpdateTimer() {
    KillTimer(FWindow, 1);
    // Cleared before SetTimer is tried, so Running stays false if the exception is thrown. The
    // property that the setter stored keeps its new value.
    FRunning = false;
    if (FInterval != 0 && FEnabled && FOnTimer) {
        if (SetTimer(FWindow, 1, FInterval) == 0)
            throw EOutOfResources(u"Not enough timers available");
        FRunning = true;
    }
}

void TTimer::SetEnabled(bool V) {
    FEnabled = V;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t V) {
    FInterval = V;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent V) {
    FOnTimer = V;
    UpdateTimer();
}

void TTimer::Timer() {
    if (FOnTimer)
        FOnTimer(this);
}

LRESULT TTimer::TimerProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (timer == nullptr || Msg != WM_TIMER)
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    TMessageScope scope;
    // An exception from OnTimer is caught here and reported with the timer as its source, so it
    // does not unwind through the window procedure's caller.
    try {
        timer->Timer();
    } catch (...) {
        HandleLayerException(timer);
    }
    return 0;
}
