// Controls: bounds and alignment, visibility, painting of a window and the windowless controls
// inside it, mouse input routed to the control under the mouse, the shared window procedure.
// Includes Controls.h and the application's exception routing (Forms.h).
#include "platform/forms/Controls.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/system/Exceptions.h"

namespace {

// Not owned. A left press in MouseMessage sets it, the left release clears it, and ~TControl
// clears it if the captured control dies in between, so it does not dangle. SetCaptureControl can
// replace it at any time.
TControl* Capture = nullptr;

// Rounds half away from zero, as the system's MulDiv does.
int32_t MulDivRound(int32_t A, int32_t M, int32_t D) {
    // A zero divisor yields -1 instead of dividing, so a caller cannot tell it from a real result
    // of -1.
    if (D == 0)
        return -1;
    // The product is taken in 64 bits, since two large 32-bit factors would overflow before the
    // division brings the value back into range.
    int64_t p = int64_t(A) * M, d = D;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    // Half the divisor is added to the magnitude and the sign put back afterwards, because integer
    // division truncates towards zero. With A = 5, M = 1, D = 2 this is (5 + 1) / 2 = 3, and A =
    // -5 gives -3.
    return static_cast<int32_t>(p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d));
}

TShiftState ShiftFromMouse(WPARAM Keys) {
    TShiftState s = 0;
    if (Keys & MK_SHIFT)
        s |= ssShift;
    if (Keys & MK_CONTROL)
        s |= ssCtrl;
    if (Keys & MK_LBUTTON)
        s |= ssLeft;
    if (Keys & MK_RBUTTON)
        s |= ssRight;
    if (Keys & MK_MBUTTON)
        s |= ssMiddle;
    // The key flags of a mouse message carry no bit for Alt, so that one is taken from the
    // keyboard state.
    if (InputShiftState() & 4)
        s |= ssAlt;
    return s;
}

// A context over the top-level framebuffer of Window, its origin at Origin (top-level client
// coordinates), limited to Clip (the same coordinates).
HDC ContextIn(HWND Window, TPoint Origin, const TRect& Clip) {
    // Windows inside a top-level window share its framebuffer, which is why both Origin and Clip
    // must already be in top-level coordinates. Without a framebuffer the result is nullptr, which
    // TPaintContext accepts.
    TFramebuffer* fb = WindowFramebuffer(GetTopLevel(Window));
    if (fb == nullptr)
        return nullptr;
    return CreateFramebufferDC(fb, Origin, Clip, Window);
}

TRect Offset(const TRect& R, TPoint P) {
    return TRect{R.Left + P.X, R.Top + P.Y, R.Right + P.X, R.Bottom + P.Y};
}

// Frees the context it holds on every way out.
struct TPaintContext {
    TCanvas* Canvas;
    HDC DC;
    TPaintContext(TCanvas* C, HDC D) : Canvas(C), DC(D) { Canvas->SetHandle(D); }
    ~TPaintContext() {
        // The canvas lets go of the context before it is deleted, so it never holds a handle to a
        // freed one.
        Canvas->SetHandle(nullptr);
        if (DC != nullptr)
            DeleteFramebufferDC(DC);
    }
};

} // namespace

TControl* CaptureControl() {
    return Capture;
}
void SetCaptureControl(TControl* C) {
    Capture = C;
}

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// When this runs the derived parts are already gone, so the dynamic_casts in RemoveControl find
// neither a TWinControl nor a TGraphicControl. Window and canvas handles must therefore have been
// released by the derived destructors.
TControl::~TControl() {
    if (Capture == this)
        Capture = nullptr;
    ControlDestroyed(this);
    if (FParent != nullptr)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent || AParent == this)
        return;
    // InsertControl does not detach a control from an earlier parent, so the old one has to give
    // it up first, or it would stay in two child lists.
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    if (AParent != nullptr)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // Invalidated before and after the change: for a windowless control the first call marks the
    // area it leaves, the second the area it now covers.
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Invalidate();
    BoundsChanged();
    if (FParent != nullptr) {
        FParent->ChildMoved(this);
        // An aligned control does not keep bounds that disagree with its alignment; the parent
        // lays out again. The early return above for equal bounds is what lets this mutual calling
        // between SetBounds and Realign come to rest.
        if (FAlign != alNone)
            FParent->Realign();
    }
}

void TControl::SetAlign(TAlign A) {
    if (A == FAlign)
        return;
    FAlign = A;
    if (FParent != nullptr)
        FParent->Realign();
}

void TControl::SetVisible(bool V) {
    if (V == FVisible)
        return;
    FVisible = V;
    if (FParent != nullptr && FParent->HandleAllocated()) {
        // Marks the area in the parent's window rather than calling Invalidate, which TWinControl
        // overrides to mark its own window; what has to be redrawn on hiding is the parent's
        // surface.
        const TRect r = BoundsRect();
        InvalidateRect(FParent->Handle(), &r, TRUE);
    }
    // Realign skips hidden children, so the space this control took or gives back must be shared
    // out again.
    if (FParent != nullptr && FAlign != alNone)
        FParent->Realign();
}

bool TControl::Showing() const {
    // Without a parent the answer here is false, so a chain of controls shows only if its root
    // overrides this method.
    return FVisible && FParent != nullptr && FParent->Showing();
}

void TControl::SetColor(TColor C) {
    if (C == FColor)
        return;
    FColor = C;
    Invalidate();
}

void TControl::SetCaption(const String& C) {
    if (C == FCaption)
        return;
    FCaption = C;
    Invalidate();
}

void TControl::Invalidate() {
    if (FParent != nullptr && FParent->HandleAllocated()) {
        const TRect r = BoundsRect();
        InvalidateRect(FParent->Handle(), &r, TRUE);
    }
}

void TControl::BringToFront() {
    if (FParent == nullptr)
        return;
    // The end of the list is the top: PaintArea draws windowless children from first to last, and
    // ControlAtPos searches from last to first.
    auto& list = FParent->FControls;
    std::erase(list, this);
    list.push_back(this);
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this); w != nullptr && w->HandleAllocated()) {
        // The window goes on top of its siblings: made anew last.
        w->DestroyHandle();
        w->Handle();
    }
}

void TControl::ChangeScale(int32_t M, int32_t D) {
    if (M == D)
        return;
    SetBounds(MulDivRound(FLeft, M, D), MulDivRound(FTop, M, D), MulDivRound(FWidth, M, D),
              MulDivRound(FHeight, M, D));
}

TPoint TControl::OriginInWindow() const {
    if (dynamic_cast<const TWinControl*>(this) != nullptr || FParent == nullptr)
        return TPoint{};
    return TPoint{FLeft, FTop};
}

HWND TControl::DrawingWindow() {
    return FParent != nullptr ? FParent->Handle() : 0;
}

TPoint TControl::ClientToScreen(TPoint P) const {
    for (const TControl* c = this; c != nullptr; c = c->FParent) {
        // Each step adds the position within the parent; the root adds its screen position. A
        // control at (10, 20) in a top-level window at (100, 50) maps (1, 2) to (111, 72). Without
        // a window yet, the root's stored bounds are used.
        const auto* w = c->FParent == nullptr ? dynamic_cast<const TWinControl*>(c) : nullptr;
        // A top-level window sits where the window system put it.
        const TRect b =
            w != nullptr && w->FHandle != 0 ? GetWindowBounds(w->FHandle) : c->BoundsRect();
        P.X += b.Left;
        P.Y += b.Top;
    }
    return P;
}

TPoint TControl::ScreenToClient(TPoint P) const {
    const TPoint o = ClientToScreen(TPoint{});
    return TPoint{P.X - o.X, P.Y - o.Y};
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

const TFont& TControl::EffectiveFont() const {
    // Climbs until a control that has its own font or has no parent; a root's Font is used even if
    // its ParentFont is set.
    const TControl* c = this;
    while (c->ParentFont && c->FParent != nullptr)
        c = c->FParent;
    return c->Font;
}

bool TControl::HintsShown() const {
    // One ShowHint on the way up is enough, so a control's own true wins over a parent's false. To
    // suppress an inherited hint, ParentShowHint must be off as well as ShowHint.
    for (const TControl* c = this; c != nullptr; c = c->ParentShowHint ? c->FParent : nullptr)
        if (c->ShowHint)
            return true;
    return false;
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Drops the window while the object is still whole, so overrides of virtual methods can still run.
// The destructor repeats the call for objects deleted without Free; the second time it does
// nothing.
void TWinControl::BeforeDestruction() {
    TControl::BeforeDestruction();
    DestroyHandle();
}

TWinControl::~TWinControl() {
    // This body runs before ~TComponent frees the owned components. Clearing FParent here keeps
    // those children from calling RemoveControl on a parent that no longer exists.
    DestroyHandle();
    // Controls still inside are left without a parent; their owners free them.
    for (TControl* c : FControls)
        c->FParent = nullptr;
    FControls.clear();
}

TWindowParams TWinControl::CreateParams() {
    TWindowParams p;
    // Asking for the parent's handle may create the parent's window, and with it the windows of
    // its children, before this call returns.
    p.Parent = FParent != nullptr ? FParent->Handle() : 0;
    p.Bounds = BoundsRect();
    p.Caption = FCaption;
    p.WndProc = &TWinControl::StaticWndProc;
    p.UserData = reinterpret_cast<LONG_PTR>(this);
    p.Style = NativeStyle::Framed;
    return p;
}

void TWinControl::CreateWnd() {
    const TWindowParams params = CreateParams();
    // Making the parent's window above made its children's, this one's among them.
    if (FHandle != 0)
        return;
    FHandle = CreateLayerWindow(params);
    if (FHandle == 0)
        throw EOutOfResources(u"Error creating window");
    // A window without a parent is not shown here, even when FVisible is set.
    if (FParent != nullptr && FVisible)
        ShowWindow(FHandle, SW_SHOW);
    // Child windows need this one as their parent, so they are made after FHandle is stored;
    // Handle returns at once for a child that already has one.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->Handle();
}

HWND TWinControl::Handle() {
    if (FHandle == 0)
        CreateWnd();
    return FHandle;
}

void TWinControl::DestroyHandle() {
    if (FHandle == 0)
        return;
    FCanvas.FreeHandle();
    // Children go first, so that none is left with a handle to a window or a context that went
    // with this one.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->DestroyHandle();
        else if (auto* g = dynamic_cast<TGraphicControl*>(c))
            static_cast<TControlCanvas*>(g->Canvas())->FreeHandle();
    const HWND h = FHandle;
    // The handle and the back pointer are cleared before DestroyWindow, so messages sent during
    // destruction go to DefWindowProc in StaticWndProc and not to this object.
    FHandle = 0;
    SetWindowLongPtr(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
}

void TWinControl::SetVisible(bool V) {
    if (V == FVisible)
        return;
    TControl::SetVisible(V);
    if (FHandle != 0 && FParent != nullptr)
        ShowWindow(FHandle, V ? SW_SHOW : SW_HIDE);
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // Compared before the base call overwrites the stored size. A pure move leaves the children's
    // layout as it is, since their bounds are relative to this control.
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FHandle != 0 && FParent != nullptr)
        SetWindowBounds(FHandle, BoundsRect());
    if (resized)
        Realign();
}

void TWinControl::Invalidate() {
    if (FHandle != 0)
        InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::InsertControl(TControl* C) {
    if (C == nullptr || C->FParent == this)
        return;
    FControls.push_back(C);
    // FParent must be set before the child's window is made, because CreateParams reads the parent
    // window from it. If this control has no window yet, CreateWnd makes the child's later.
    C->FParent = this;
    if (auto* w = dynamic_cast<TWinControl*>(C); w != nullptr && FHandle != 0)
        w->Handle();
    Realign();
    C->Invalidate();
}

void TWinControl::RemoveControl(TControl* C) {
    auto it = std::find(FControls.begin(), FControls.end(), C);
    if (it == FControls.end())
        return;
    // Has to come before FParent is cleared: a windowless control finds the window to invalidate
    // through its parent.
    C->Invalidate();
    FControls.erase(it);
    if (auto* w = dynamic_cast<TWinControl*>(C))
        w->DestroyHandle();
    else if (auto* g = dynamic_cast<TGraphicControl*>(C))
        static_cast<TControlCanvas*>(g->Canvas())->FreeHandle();
    C->FParent = nullptr;
    if (C->FAlign != alNone)
        Realign();
}

void TWinControl::ChangeScale(int32_t M, int32_t D) {
    if (M == D)
        return;
    // The children are scaled before this control, whose own resize then realigns them. A control
    // without a parent scales its contents but keeps its own bounds. The list is copied because
    // resizing may run code that changes FControls.
    std::vector<TControl*> children = FControls;
    for (TControl* c : children)
        c->ChangeScale(M, D);
    if (FParent != nullptr)
        TControl::ChangeScale(M, D);
}

void TWinControl::Realign() {
    TRect r = ClientRect();
    AdjustClientRect(r);
    std::vector<TControl*> children = FControls;
    const bool outer = !FAligning;
    FAligning = true;
    // Each pass takes its strip from what earlier passes left, so alTop and alBottom span the full
    // width and alClient gets the rest. In a 200 x 100 area, a top child 20 high and a left child
    // 50 wide leave the client child at (50, 20), 150 x 80. Children of the same alignment stack
    // in list order.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
        for (TControl* c : children) {
            if (c->FAlign != a || !c->FVisible)
                continue;
            // Only the dimension across the edge is kept (height for top and bottom, width for
            // left and right); the other is replaced by the room available.
            const int32_t w = c->FWidth, h = c->FHeight;
            switch (a) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Right - r.Left, h);
                r.Top += h;
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - h, r.Right - r.Left, h);
                r.Bottom -= h;
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, w, r.Bottom - r.Top);
                r.Left += w;
                break;
            case alRight:
                c->SetBounds(r.Right - w, r.Top, w, r.Bottom - r.Top);
                r.Right -= w;
                break;
            default:
                c->SetBounds(r.Left, r.Top, std::max(0, r.Right - r.Left),
                             std::max(0, r.Bottom - r.Top));
                break;
            }
        }
    if (outer)
        FAligning = false;
}

TControl* TWinControl::ControlAtPos(TPoint P) {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        // Child windows are passed over because they get mouse messages of their own. Hidden and
        // disabled controls let the mouse through to whatever lies beneath.
        if (dynamic_cast<TWinControl*>(c) != nullptr || !c->FVisible || !c->FEnabled)
            continue;
        const TRect b = c->BoundsRect();
        // The right and bottom edges are outside: a control at Left 10 with Width 20 covers 10 to
        // 29, so neighbours that touch never both match.
        if (P.X >= b.Left && P.X < b.Right && P.Y >= b.Top && P.Y < b.Bottom)
            return c;
    }
    return nullptr;
}

void TWinControl::MouseMessage(TMessage& Message) {
    // Read as signed, since the mouse can be left of or above the window while a control holds the
    // capture.
    const TPoint p{LoWordSigned(Message.LParam), HiWordSigned(Message.LParam)};
    const TShiftState shift = ShiftFromMouse(Message.WParam);
    TControl* target = nullptr;
    // Capture redirects input here only for a windowless child of this window; otherwise the
    // control under the mouse is chosen, or this window if there is none.
    if (Capture != nullptr && Capture->FParent == this &&
        dynamic_cast<TWinControl*>(Capture) == nullptr)
        target = Capture;
    else
        target = ControlAtPos(p);
    if (target == nullptr)
        target = this;
    const TPoint local = target == this ? p : TPoint{p.X - target->FLeft, p.Y - target->FTop};
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        SetCursorShown(target->FCursor != crNone);
        HintMouseMoved(target);
        target->MouseMove(shift, local.X, local.Y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const TMouseButton b = Message.Msg == WM_LBUTTONDOWN   ? mbLeft
                               : Message.Msg == WM_RBUTTONDOWN ? mbRight
                                                               : mbMiddle;
        if (b == mbLeft)
            Capture = target;
        CancelHint();
        target->MouseDown(b, shift, local.X, local.Y);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const TMouseButton b = Message.Msg == WM_LBUTTONUP   ? mbLeft
                               : Message.Msg == WM_RBUTTONUP ? mbRight
                                                             : mbMiddle;
        // Decided before Capture is cleared. A click needs press and release on the same control,
        // with the release inside its bounds: with Left 50 and Width 30, releasing at x = 85 gives
        // local.X = 35, and MouseUp runs without Click.
        const bool clicked = b == mbLeft && Capture == target;
        if (b == mbLeft)
            Capture = nullptr;
        target->MouseUp(b, shift, local.X, local.Y);
        if (clicked && local.X >= 0 && local.Y >= 0 && local.X < target->FWidth &&
            local.Y < target->FHeight)
            target->Click();
        break;
    }
    default:
        break;
    }
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        MouseMessage(Message);
        return;
    case WM_PAINT: {
        bool erase = false;
        // Takes the pending area from the window; an empty one means there is nothing to draw.
        const TRect area = TakeInvalidArea(FHandle, erase);
        if (!IsRectEmpty(area))
            PaintArea(area, erase);
        return;
    }
    default:
        DefaultHandler(Message);
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::PaintArea(const TRect& Area, bool Erase) {
    if (FHandle == 0)
        return;
    TRect clip;
    // Clip is in this control's client coordinates. Adding origin turns it into top-level
    // coordinates for the context, while drawing itself stays in client coordinates.
    if (!IntersectRect(clip, Area, ClientRect()))
        return;
    const TPoint origin = TopLevelOffset(FHandle);
    {
        TPaintContext ctx(&FCanvas, ContextIn(FHandle, origin, Offset(clip, origin)));
        // Only a window without a parent fills its background here; a child window has to draw its
        // own in PaintWindow.
        if (Erase && FParent == nullptr) {
            FCanvas.Brush.Color = FColor;
            FCanvas.Brush.Style = bsSolid;
            FCanvas.FillRect(clip);
        }
        PaintWindow();
    }
    // Windowless children are drawn after this control's own look and child windows after those,
    // so a child window covers a windowless sibling whatever their order in the list.
    std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        TRect part;
        if (g == nullptr || !g->FVisible || !IntersectRect(part, clip, g->BoundsRect()))
            continue;
        const TPoint o{origin.X + g->FLeft, origin.Y + g->FTop};
        TPaintContext ctx(g->Canvas(), ContextIn(FHandle, o, Offset(part, origin)));
        g->Paint();
    }
    for (TControl* c : children) {
        auto* w = dynamic_cast<TWinControl*>(c);
        TRect part;
        if (w == nullptr || !w->FVisible || !IntersectRect(part, clip, w->BoundsRect()))
            continue;
        // Moves the shared part into the child's coordinates: for a child at (30, 40), the part
        // from (30, 40) to (50, 60) becomes (0, 0) to (20, 20). A child without a window returns
        // without painting.
        w->PaintArea(Offset(part, TPoint{-w->FLeft, -w->FTop}), Erase);
    }
}

LRESULT TWinControl::StaticWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // The pointer is the UserData from CreateParams; it is null once DestroyHandle has cleared it.
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (control == nullptr)
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    TMessage m{Msg, wParam, lParam, 0};
    TMessageScope scope;
    // Exceptions from handlers stop here instead of unwinding through the window layer that made
    // the call. The result is then whatever was stored before the throw, 0 by default.
    try {
        control->WndProc(m);
    } catch (...) {
        HandleLayerException(control);
    }
    return m.Result;
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() {
    // The canvas is a member and is gone by the time ~TControl leaves the parent, so its handle is
    // released here.
    FCanvas.FreeHandle();
}
