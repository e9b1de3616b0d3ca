// Forms: creation protocol, showing and placement, styles, activation, keys, the close
// protocol and destruction order. Includes Forms.h and Focus.h (the focus a shown form gives).
#include "platform/forms/Forms.h"

#include "platform/forms/Focus.h"

#include <vector>

namespace {

// Carries a form through creation, showing, closing and destruction, and turns its window messages
// into events. The fields hold the wanted state and the window follows whenever it exists, so
// properties can be set before there is one. Exceptions from OnCreate, OnShow, OnHide and
// OnDestroy are reported on the spot and the step under way continues. Closing runs from Close
// through CloseQuery to CloseAgreed, and a form to be freed goes by way of a posted message.
TShiftState KeyShift() {
    const uint32_t s = InputShiftState();
    TShiftState r = 0;
    if (s & 1)
        r |= ssShift;
    if (s & 2)
        r |= ssCtrl;
    if (s & 4)
        r |= ssAlt;
    return r;
}

} // namespace

// Answers nullptr for a null control and for one whose topmost parent is not a form.
TForm* GetParentForm(TControl* Control) {
    while (Control != nullptr && Control->Parent() != nullptr)
        Control = Control->Parent();
    return dynamic_cast<TForm*>(Control);
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    FVisible = false;
    FWidth = 320;
    FHeight = 240;
}

TForm::~TForm() {
    // Repeats the notice given in BeforeDestruction, for a form destroyed without passing through
    // it.
    if (Application != nullptr)
        Application->FormDestroyed(this);
    DestroyHandle();
}

void TForm::AfterConstruction() {
    SetLoading(true);
    // The list is copied first because a Loaded call may add or free components. Those added
    // meanwhile are not loaded by this loop.
    std::vector<TComponent*> made;
    for (int32_t i = 0; i < ComponentCount(); ++i)
        made.push_back(Components(i));
    Loaded();
    for (TComponent* c : made) {
        // A component that an earlier loading step freed is skipped.
        bool present = false;
        // Only the address is compared with the present list, since c may already be freed and
        // must not be dereferenced before this check.
        for (int32_t i = 0; i < ComponentCount() && !present; ++i)
            present = Components(i) == c;
        if (present)
            c->Loaded();
    }
    // A failing OnCreate is reported and goes no further, so Construct keeps the form. An
    // exception from a Loaded call does leave this method and makes Construct free it.
    try {
        if (OnCreate)
            OnCreate(this);
    } catch (...) {
        HandleLayerException(this);
    }
}

void TForm::BeforeDestruction() {
    if (FDestroyRun)
        return;
    // Set before the event, so a repeated or nested call returns early and OnDestroy is raised
    // only once.
    FDestroyRun = true;
    SetDestroying();
    try {
        if (OnDestroy)
            OnDestroy(this);
    } catch (...) {
        HandleLayerException(this);
    }
    // The components go while the form and its window are still whole.
    DestroyComponents();
    TWinControl::BeforeDestruction();
    if (Application != nullptr)
        Application->FormDestroyed(this);
}

// Depends on the parent window, border style and window state, so a change to the last two has to
// be followed by setting the style again. Being inside another window outranks both.
NativeStyle TForm::WantedStyle() const {
    if (FParentWindow != 0)
        return NativeStyle::Borderless;
    if (FBorderStyle == bsNone)
        return FWindowState == wsMaximized ? NativeStyle::FullScreenOnTop : NativeStyle::Borderless;
    return NativeStyle::Framed;
}

TWindowParams TForm::CreateParams() {
    TWindowParams p = TWinControl::CreateParams();
    // The window is created without a parent; CreateWnd attaches it to FParentWindow afterwards.
    p.Parent = 0;
    p.Style = WantedStyle();
    return p;
}

void TForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (FParentWindow != 0)
        ::SetParent(FHandle, FParentWindow);
}

TRect TForm::MaximizedBounds() const {
    // A form inside another window fills that window's client area, as a child window does.
    TRect r;
    if (FParentWindow != 0 && GetClientRect(FParentWindow, r))
        return r;
    return TRect{0, 0, Screen->Width(), Screen->Height()};
}

// Maximized comes first and applies inside a parent window too; otherwise an embedded form keeps
// its bounds. Centring a 320 by 240 form on a 1920 by 1080 screen puts it at 800, 420.
void TForm::ApplyPosition() {
    if (FWindowState == wsMaximized) {
        const TRect r = MaximizedBounds();
        SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    } else if (FParentWindow != 0)
        return;
    else if (FPosition == poScreenCenter)
        SetBounds((Screen->Width() - FWidth) / 2, (Screen->Height() - FHeight) / 2, FWidth,
                  FHeight);
}

void TForm::SetVisible(bool V) {
    if (V == FVisible)
        return;
    if (V) {
        FVisible = true;
        Handle();
        ApplyPosition();
        try {
            if (OnShow)
                OnShow(this);
        } catch (...) {
            HandleLayerException(this);
        }
        // FVisible is tested again because OnShow may have hidden the form; it would otherwise be
        // shown after all. A minimized form stays off the screen.
        if (FVisible && FHandle != 0 && FWindowState != wsMinimized)
            ShowWindow(FHandle, FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        if (FVisible)
            FocusFirstControl(this);
    } else {
        try {
            if (OnHide)
                OnHide(this);
        } catch (...) {
            HandleLayerException(this);
        }
        // Cleared only after OnHide, so the handler still finds the form visible.
        FVisible = false;
        if (FHandle != 0)
            ShowWindow(FHandle, SW_HIDE);
    }
}

void TForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // Compared before the inherited call stores the new size. A mere move therefore raises no
    // OnResize.
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // An embedded window stays at its parent's top-left corner whatever FLeft and FTop say.
    if (FHandle != 0)
        SetWindowBounds(FHandle, FParentWindow != 0 ? TRect{0, 0, FWidth, FHeight} : BoundsRect());
    if (resized && OnResize)
        OnResize(this);
}

void TForm::BoundsChanged() {}

void TForm::SetCaption(const String& C) {
    FCaption = C;
    if (FHandle != 0)
        SetWindowCaption(FHandle, C);
}

void TForm::SetBorderStyle(TFormBorderStyle S) {
    FBorderStyle = S;
    if (FHandle != 0)
        SetWindowNativeStyle(FHandle, WantedStyle());
}

void TForm::SetWindowState(TWindowState S) {
    if (S == FWindowState)
        return;
    const TWindowState old = FWindowState;
    // Saved before SetBounds below overwrites the bounds, and only from the normal state, so the
    // size to return to is never a maximized one.
    if (S == wsMaximized && old == wsNormal)
        FNormalBounds = BoundsRect();
    // Must precede the WantedStyle call below, which reads the state: a borderless form gets the
    // full-screen style only when maximized.
    FWindowState = S;
    if (S == wsMaximized) {
        const TRect r = MaximizedBounds();
        SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    } else if (S == wsNormal && old == wsMaximized && !IsRectEmpty(FNormalBounds))
        SetBounds(FNormalBounds.Left, FNormalBounds.Top, FNormalBounds.Right - FNormalBounds.Left,
                  FNormalBounds.Bottom - FNormalBounds.Top);
    if (FHandle != 0) {
        SetWindowNativeStyle(FHandle, WantedStyle());
        // Minimizing hides the window but leaves FVisible true, so the form still counts as
        // showing.
        if (FVisible)
            ShowWindow(FHandle, S == wsMinimized ? SW_HIDE : SW_SHOWNORMAL);
    }
}

void TForm::SetFormStyle(TFormStyle S) {
    FFormStyle = S;
}

void TForm::SetPosition(TPosition P) {
    FPosition = P;
    if (P == poScreenCenter && FWindowState == wsNormal)
        ApplyPosition();
}

void TForm::SetParentWindow(HWND Window) {
    if (Window == FParentWindow)
        return;
    FParentWindow = Window;
    if (Window != 0) {
        // Inside the preview window the form sits at its top-left corner.
        FLeft = 0;
        FTop = 0;
    }
    // Without a window yet, CreateWnd does the attaching later.
    if (FHandle != 0)
        ::SetParent(FHandle, Window);
}

void TForm::Activated(bool On) {
    FActive = On;
    if (On && OnActivate)
        OnActivate(this);
    else if (!On && OnDeactivate)
        OnDeactivate(this);
}

bool TForm::CloseQuery() {
    // Closing is agreed unless a handler sets this to false, so a form without OnCloseQuery always
    // agrees here.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    if (CloseQuery())
        CloseAgreed();
}

void TForm::CloseAgreed() {
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    // Tested before the other actions: for the main form, anything but caNone ends the
    // application.
    if (Application != nullptr && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// Posting lets the handler that asked for the release return before the form is freed.
void TForm::Release() {
    if (FHandle != 0)
        PostMessage(FHandle, WM_LAYER_RELEASE, 0, 0);
}

void TForm::PaintWindow() {
    if (OnPaint)
        OnPaint(this);
}

void TForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_ACTIVATE:
        Activated(Message.WParam != WA_INACTIVE);
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_KEYDOWN:
        KeyDownMessage(static_cast<WORD>(Message.WParam), KeyShift(),
                       (Message.LParam & KF_REPEAT_BIT) != 0);
        return;
    case WM_KEYUP:
        KeyUpMessage(static_cast<WORD>(Message.WParam), KeyShift());
        return;
    case WM_CHAR: {
        char16_t c = static_cast<char16_t>(Message.WParam);
        if (OnKeyPress)
            OnKeyPress(this, c);
        return;
    }
    case WM_MOUSEWHEEL: {
        bool handled = false;
        // The high word holds a signed wheel distance: 0xFF88 becomes -120, where an unsigned
        // reading would give 65416.
        const int32_t delta = static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF);
        const TPoint at{LoWordSigned(Message.LParam), HiWordSigned(Message.LParam)};
        TShiftState shift = KeyShift();
        if (Message.WParam & MK_LBUTTON)
            shift |= ssLeft;
        if (Message.WParam & MK_RBUTTON)
            shift |= ssRight;
        if (OnMouseWheel)
            OnMouseWheel(this, shift, delta, at, handled);
        Message.Result = handled ? 1 : 0;
        return;
    }
    case WM_PALETTECHANGED:
        WMPaletteChanged(Message);
        return;
    case WM_QUERYNEWPALETTE:
        WMQueryNewPalette(Message);
        return;
    case WM_LAYER_RELEASE:
        // The form is gone after this call, so nothing may touch its members before returning.
        Free();
        return;
    default:
        TWinControl::WndProc(Message);
    }
}
