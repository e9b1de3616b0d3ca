// The keyboard focus, the tab order and the focusable control's base: focus taken on a click,
// the greyed state given to the window, the caption with its access key. Includes Focus.h,
// Forms.h and Hints.h.
#include "platform/forms/Focus.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Hints.h"

namespace {

// Tracks the control that holds the keyboard focus in one pointer shared by all forms, and moves
// it through SetFocusedControl, which tells the loser and repaints. SetFocus lets a control in
// only when CanFocus agrees, while destruction just clears the pointer. The tab order is rebuilt
// from the control tree on each request, so changes to TabOrder, Visible or Enabled count at once.
// StripAccel and AccessKeyIndex read "&" by the same rules, so the index from one fits the text
// from the other.
TCustomControl* Focus = nullptr;

void SetFocusedControl(TCustomControl* C) {
    if (C == Focus)
        return;
    TCustomControl* old = Focus;
    // Set before FocusLost runs, so the losing control already sees Focused() answer false and
    // FocusedControl() name its successor.
    Focus = C;
    if (old != nullptr)
        old->FocusLost();
    // More than the two controls change: the default button's outline follows the focus.
    for (TControl* c : {static_cast<TControl*>(old), static_cast<TControl*>(C)})
        if (TForm* form = GetParentForm(c); form != nullptr)
            form->Invalidate();
        else if (c != nullptr)
            c->Invalidate();
}

// A control goes in before its own children. A hidden or disabled container drops out with
// everything inside it, but one that is merely no tab stop is still searched.
void CollectTabOrder(TWinControl* Root, std::vector<TCustomControl*>& Out) {
    std::vector<TWinControl*> children;
    for (int32_t i = 0; i < Root->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Root->Controls(i)); w != nullptr && w->Visible())
            children.push_back(w);
    // The sort is stable so that equal TabOrder values keep their order in Controls: 0, 1, 0 gives
    // the first, the third, then the second.
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* A, TWinControl* B) { return A->TabOrder < B->TabOrder; });
    for (TWinControl* w : children) {
        if (!w->Enabled())
            continue;
        if (auto* c = dynamic_cast<TCustomControl*>(w); c != nullptr && c->TabStop)
            Out.push_back(c);
        CollectTabOrder(w, Out);
    }
}

} // namespace

void ControlDestroyed(TControl* C) {
    if (Focus == C)
        Focus = nullptr;
    ForgetHintControl(C);
}

TCustomControl* FocusedControl() {
    return Focus;
}

std::vector<TCustomControl*> TabOrderList(TWinControl* Root) {
    std::vector<TCustomControl*> list;
    if (Root != nullptr)
        CollectTabOrder(Root, list);
    return list;
}

bool SelectNext(TForm* Form, bool Forward) {
    const std::vector<TCustomControl*> list = TabOrderList(Form);
    if (list.empty())
        return false;
    // The focused control may be absent from the list (none focused, another form's, or no tab
    // stop). The start is then just outside, -1 or n, so the first step lands on the first or last
    // entry.
    const auto at = std::find(list.begin(), list.end(), Focus);
    const int32_t n = static_cast<int32_t>(list.size());
    int32_t i = at == list.end() ? (Forward ? -1 : n) : static_cast<int32_t>(at - list.begin());
    for (int32_t step = 0; step < n; ++step) {
        // Adding n before the second % keeps the index from going negative: with n = 3, going back
        // from 0 gives -1, then 2.
        i = ((Forward ? i + 1 : i - 1) % n + n) % n;
        if (list[i]->CanFocus()) {
            list[i]->SetFocus();
            return true;
        }
    }
    return false;
}

void FocusFirstControl(TWinControl* Root) {
    if (Focus != nullptr && GetParentForm(Focus) == GetParentForm(Root) && Focus->CanFocus())
        return;
    for (TCustomControl* c : TabOrderList(Root))
        if (c->CanFocus()) {
            c->SetFocus();
            return;
        }
}

// A "&" is dropped and the character after it kept, whatever it is; a "&" at the very end has
// nothing to mark and stays. "&Save && Exit" becomes "Save & Exit".
String StripAccel(const String& Caption) {
    String s;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == u'&' && i + 1 < Caption.size())
            ++i;
        s.push_back(Caption[i]);
    }
    return s;
}

// plain counts positions in the stripped text while i runs over the raw one. In "A&&B&C" the pair
// counts once, so the answer is 3, the place of C in "A&BC".
size_t AccessKeyIndex(const String& Caption) {
    size_t plain = 0;
    for (size_t i = 0; i < Caption.size(); ++i, ++plain)
        if (Caption[i] == u'&' && i + 1 < Caption.size()) {
            if (Caption[i + 1] != u'&')
                return plain;
            ++i;
        }
    return String::npos;
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() {
    if (Focus == this)
        Focus = nullptr;
}

// SetEnabled can reach only an existing window, so a control disabled earlier has its state
// applied here.
void TCustomControl::CreateWnd() {
    TWinControl::CreateWnd();
    if (!FEnabled)
        EnableWindow(FHandle, FALSE);
}

void TCustomControl::SetEnabled(bool V) {
    if (V == FEnabled)
        return;
    TWinControl::SetEnabled(V);
    if (FHandle != 0)
        EnableWindow(FHandle, V ? TRUE : FALSE);
    if (!V && Focus == this)
        SetFocusedControl(nullptr);
    // A greyed window takes no input: holding the mouse would shut every other window out.
    if (!V && FHandle != 0 && GetCapture() == FHandle)
        ReleaseCapture();
    Invalidate();
}

// The loop stops at the topmost parent, which is asked for Showing instead of Visible: a form that
// is visible but has no window yet refuses the focus.
bool TCustomControl::CanFocus() const {
    const TControl* c = this;
    for (; c->Parent() != nullptr; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return c->Enabled() && c->Showing();
}

bool TCustomControl::Focused() const {
    return Focus == this;
}

void TCustomControl::SetFocus() {
    if (CanFocus())
        SetFocusedControl(this);
}

bool TCustomControl::KeyDown(WORD, TShiftState, bool) {
    return false;
}

bool TCustomControl::KeyUp(WORD, TShiftState) {
    return false;
}

char16_t TCustomControl::AccessKey() const {
    const size_t at = AccessKeyIndex(FCaption);
    if (at == String::npos)
        return 0;
    // The index belongs to the stripped caption, so the letter is read from there. Only a to z are
    // upper-cased; other characters come back unchanged.
    const char16_t k = StripAccel(FCaption)[at];
    return k >= u'a' && k <= u'z' ? static_cast<char16_t>(k - 32) : k;
}

void TCustomControl::Accelerate() {
    SetFocus();
    Click();
}

void TCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (Button == mbLeft) {
        if (FocusOnClick && TabStop)
            SetFocus();
        // With the mouse captured, the release arrives here even when the pointer has left the
        // control.
        SetCapture(Handle());
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    // Capture ends before the inherited handling, and only if this window still holds it, so
    // another window's capture is left alone.
    if (Button == mbLeft && GetCapture() == FHandle)
        ReleaseCapture();
    TWinControl::MouseUp(Button, Shift, X, Y);
}

TCanvas& TCustomControl::TextCanvas() {
    FCanvas.SetFont(EffectiveFont());
    return FCanvas;
}

void TCustomControl::DrawCaption(int32_t X, int32_t Y, const String& Caption) {
    TCanvas& c = TextCanvas();
    const String plain = StripAccel(Caption);
    auto draw = [&](int32_t DX, TColor Colour) {
        c.FontColor = Colour;
        c.TextOut(X + DX, Y + DX, plain);
        const size_t at = AccessKeyIndex(Caption);
        if (at == String::npos)
            return;
        // The access key is underlined under its own letter.
        const int32_t left = X + DX + c.TextWidth(plain.substr(0, at));
        const int32_t width = c.TextWidth(plain.substr(at, 1));
        const int32_t base = Y + DX + c.FontSize + 1;
        c.Brush.Color = Colour;
        c.FillRect(TRect{left, base, left + width, base + 1});
    };
    if (Enabled())
        draw(0, clBtnText);
    else {
        // The light copy one pixel right and down goes first; the shadow copy drawn over it gives
        // the engraved look.
        draw(1, clBtnHighlight);
        draw(0, clBtnShadow);
    }
}
