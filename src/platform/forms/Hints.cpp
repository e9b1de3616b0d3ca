// Hints: the control under the mouse, the pause and hide timers on a hidden window of the
// layer, and the hint window drawn in the hint colours. Includes Hints.h and Forms.h.
#include "platform/forms/Hints.h"

#include <algorithm>

#include "platform/forms/Forms.h"

namespace {

constexpr UINT_PTR ShowTimer = 1, HideTimer = 2;
constexpr int32_t Margin = 3, CursorHeight = 20;

// One state serves the whole layer. Over is not owned and outlives the hint itself: it stays set
// after the window closes, which is how a dismissed hint stays away while the mouse remains on the
// same control.
struct THintState {
    TControl* Over = nullptr; // the control under the mouse
    HWND Timers = 0;          // receives the pause and hide timers
    HWND Window = 0;          // the hint window while it shows
    String Text;
    TFont Font;
};

THintState& State() {
    static THintState s;
    return s;
}

void CloseWindow() {
    THintState& s = State();
    if (s.Window == 0)
        return;
    const HWND w = s.Window;
    // Cleared before DestroyWindow, so a nested call finds nothing left to close.
    s.Window = 0;
    if (IsOwnWindow(w)) {
        SetWindowLongPtr(w, GWLP_USERDATA, 0);
        DestroyWindow(w);
    }
}

void StopTimers() {
    THintState& s = State();
    if (s.Timers != 0 && IsOwnWindow(s.Timers)) {
        KillTimer(s.Timers, ShowTimer);
        KillTimer(s.Timers, HideTimer);
    }
}

// Draws the whole window through a short-lived context. The canvas doesn't free a context it was
// given, so it is detached and deleted by hand at the end.
void DrawHint(HWND hWnd) {
    TFramebuffer* fb = WindowFramebuffer(hWnd);
    if (fb == nullptr)
        return;
    const TRect all{0, 0, fb->Width, fb->Height};
    HDC dc = CreateFramebufferDC(fb, TPoint{}, all, hWnd);
    TCanvas c;
    c.SetHandle(dc);
    c.Brush.Color = clInfoBk;
    c.FillRect(all);
    c.Brush.Color = clBlack;
    c.FrameRect(all);
    c.SetFont(State().Font);
    c.FontColor = clInfoText;
    c.TextOut(Margin + 1, Margin, State().Text);
    c.SetHandle(nullptr);
    DeleteFramebufferDC(dc);
}

LRESULT HintProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
    case WM_PAINT: {
        bool erase = false;
        TakeInvalidArea(hWnd, erase);
        DrawHint(hWnd);
        return 0;
    }
    // CancelHint destroys hWnd, so nothing after it may use that handle. The key is sent on to the
    // main form and its result returned; with no main form window it is dropped.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // A key typed while the hint shows belongs to the form under it.
        CancelHint();
        if (Application != nullptr && Application->MainForm() != nullptr &&
            Application->MainForm()->HandleAllocated())
            return SendMessage(Application->MainForm()->Handle(), Msg, wParam, lParam);
        return 0;
    // The click only closes the hint and isn't passed on.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        CancelHint();
        return 0;
    default:
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    }
}

void ShowHintWindow() {
    THintState& s = State();
    TControl* c = s.Over;
    // Checked again because the control may have been hidden or lost its hint during the pause.
    if (c == nullptr || !c->Showing() || c->Hint.empty() || !c->HintsShown())
        return;
    CloseWindow();
    // Text and font are kept in the state, so a later repaint doesn't need the control.
    s.Text = c->Hint;
    s.Font = c->EffectiveFont();
    TCanvas measure;
    measure.SetFont(s.Font);
    const TPoint size = measure.TextExtent(s.Text);
    TPoint at{};
    GetCursorPos(at);
    TWindowParams p;
    // A text of 60 by 13 pixels gives a window of 68 by 19: a margin on every side, plus one pixel
    // left and right for the frame.
    p.Bounds = TRect{at.X, at.Y + CursorHeight, at.X + size.X + 2 * Margin + 2,
                     at.Y + CursorHeight + size.Y + 2 * Margin};
    // The hint stays on the screen.
    const TPoint screen = Backend().ScreenSize();
    // The size is taken before the edges move. On a screen 800 wide, a hint 68 wide with the mouse
    // at 780 starts at 732. One wider than the screen starts at 0 and runs off the right.
    const int32_t w = p.Bounds.Right - p.Bounds.Left, h = p.Bounds.Bottom - p.Bounds.Top;
    p.Bounds.Left = std::max(0, std::min(p.Bounds.Left, screen.X - w));
    p.Bounds.Top = std::max(0, std::min(p.Bounds.Top, screen.Y - h));
    p.Bounds.Right = p.Bounds.Left + w;
    p.Bounds.Bottom = p.Bounds.Top + h;
    p.Caption = u"Hint";
    p.WndProc = &HintProc;
    p.UserData = 1;
    p.Style = NativeStyle::Tooltip;
    s.Window = CreateLayerWindow(p);
    if (s.Window == 0)
        return;
    // Drawn before it is shown, so it doesn't appear blank.
    DrawHint(s.Window);
    ShowWindow(s.Window, SW_SHOW);
    const int32_t hide = Application != nullptr ? Application->HintHidePause : 2500;
    // The timer window exists by now, since this function runs only from its procedure. A pause of
    // 0 or less sets no timer, and the hint stays until something cancels it.
    if (hide > 0)
        SetTimer(s.Timers, HideTimer, static_cast<UINT>(hide));
}

LRESULT TimerProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg != WM_TIMER)
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    // Timers repeat until killed; this makes both of them fire once.
    KillTimer(hWnd, wParam);
    if (wParam == ShowTimer)
        ShowHintWindow();
    else
        CloseWindow();
    return 0;
}

// Made on first use, kept for later hints and made again if it has been destroyed.
HWND TimerWindow() {
    THintState& s = State();
    if (s.Timers == 0 || !IsOwnWindow(s.Timers)) {
        TWindowParams p;
        p.Style = NativeStyle::Hidden;
        p.WndProc = &TimerProc;
        p.UserData = 1;
        s.Timers = CreateLayerWindow(p);
    }
    return s.Timers;
}

} // namespace

// Moves within one control return at once, so they neither restart the pause nor bring back a
// closed hint. A change of control, even to none or to one without a hint, ends the old hint and
// is remembered.
void HintMouseMoved(TControl* Over) {
    THintState& s = State();
    if (Over == s.Over)
        return;
    StopTimers();
    CloseWindow();
    s.Over = Over;
    if (Over == nullptr || Over->Hint.empty() || !Over->HintsShown())
        return;
    const int32_t pause = Application != nullptr ? Application->HintPause : 500;
    // At least 1, because a negative pause would turn into a huge unsigned delay.
    if (const HWND t = TimerWindow(); t != 0)
        SetTimer(t, ShowTimer, static_cast<UINT>(std::max(pause, 1)));
}

// Leaves Over as it is, so the hint returns only after the mouse has been on something else.
void CancelHint() {
    StopTimers();
    CloseWindow();
}

// Must be called before a control dies, or the pending show timer would follow a dangling Over.
void ForgetHintControl(TControl* C) {
    THintState& s = State();
    if (C == nullptr || C != s.Over)
        return;
    StopTimers();
    CloseWindow();
    s.Over = nullptr;
}

// Also corrects the state: a window destroyed by other means is forgotten here.
HWND HintWindow() {
    THintState& s = State();
    if (s.Window != 0 && !IsOwnWindow(s.Window))
        s.Window = 0;
    return s.Window;
}

String HintText() {
    // The stored text outlives the window, so the window decides whether there is any text to
    // report.
    return HintWindow() != 0 ? State().Text : String();
}
