// A form's keys: key preview, then the focused control, then the dialog keys (Tab and
// Shift+Tab through the tab order, Enter for the focused or the default button, Alt plus an
// access key). Includes Forms.h and StdCtrls.h.
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

namespace {

template <class T> void EachControl(TWinControl* Root, const T& Visit) {
    for (int32_t i = 0; i < Root->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Root->Controls(i)); w != nullptr) {
            Visit(w);
            EachControl(w, Visit);
        }
}

// The focused button, else the form's default button that can be pressed.
TButton* EnterButton(TForm* Form) {
    if (auto* b = dynamic_cast<TButton*>(FocusedControl()); b != nullptr)
        return b;
    TButton* found = nullptr;
    EachControl(Form, [&](TWinControl* W) {
        auto* b = dynamic_cast<TButton*>(W);
        if (found == nullptr && b != nullptr && b->Default && b->CanFocus())
            found = b;
    });
    return found;
}

TCustomControl* AccessKeyControl(TForm* Form, WORD Key) {
    TCustomControl* found = nullptr;
    EachControl(Form, [&](TWinControl* W) {
        auto* c = dynamic_cast<TCustomControl*>(W);
        if (found == nullptr && c != nullptr && c->AccessKey() == Key && c->CanFocus())
            found = c;
    });
    return found;
}

// The focused control when it lies in Form.
TCustomControl* FocusIn(TForm* Form) {
    TCustomControl* focus = FocusedControl();
    return focus != nullptr && GetParentForm(focus) == Form ? focus : nullptr;
}

} // namespace

void TForm::KeyDownMessage(WORD Key, TShiftState Shift, bool Repeat) {
    TCustomControl* focus = FocusIn(this);
    if (OnKeyDown && (KeyPreview || focus == nullptr))
        OnKeyDown(this, Key, Shift);
    if (Key == 0)
        return;
    if ((Shift & ssAlt) != 0) {
        if (TCustomControl* c = AccessKeyControl(this, Key))
            c->Accelerate();
        return;
    }
    if (focus != nullptr && focus->KeyDown(Key, Shift, Repeat))
        return;
    if (Key == VK_TAB && (Shift & ssCtrl) == 0)
        SelectNext(this, (Shift & ssShift) == 0);
    else if (Key == VK_RETURN && !Repeat) // a held Enter presses once
        if (TButton* b = EnterButton(this))
            b->Click();
}

void TForm::KeyUpMessage(WORD Key, TShiftState Shift) {
    TCustomControl* focus = FocusIn(this);
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
    if (Key != 0 && focus != nullptr)
        focus->KeyUp(Key, Shift);
}
