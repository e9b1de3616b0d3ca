// The keyboard focus: the one control that has it, the tab order of a form's controls, and
// the focusable control's base with its keyboard entry point. Includes Controls.h.
#pragma once

#include <vector>

#include "platform/forms/Controls.h"

class TForm;

// A window control that can take the keyboard focus and paints itself in the layer's look.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    void SetEnabled(bool V) override;
    // Visible and enabled, and so are all its parents, and the form is shown.
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    // A key pressed while the control has the focus; answers whether the control used it.
    // Repeat: the keyboard's auto-repeat of a key held down.
    virtual bool KeyDown(WORD Key, TShiftState Shift, bool Repeat);
    // A key released while the control has the focus; answers whether the control used it.
    virtual bool KeyUp(WORD Key, TShiftState Shift);
    // The focus has gone to another control, or to none.
    virtual void FocusLost() {}
    // The access key of the caption ("&" before it), upper-cased; 0 when none.
    char16_t AccessKey() const;
    // What Alt plus the access key does: takes the focus and clicks.
    virtual void Accelerate();

protected:
    void CreateWnd() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    // The canvas set to the control's font, for painting and measuring.
    TCanvas& TextCanvas();
    // The caption without "&", at (X, Y), its access key underlined, greyed when disabled.
    void DrawCaption(int32_t X, int32_t Y, const String& Caption);
    // Takes the focus on a click (buttons, check boxes, scroll bars, radio groups).
    bool FocusOnClick = true;
};

// The control with the focus, or nullptr.
TCustomControl* FocusedControl();
// The focusable controls inside Root that Tab stops at, in tab order, depth first.
std::vector<TCustomControl*> TabOrderList(TWinControl* Root);
// Gives the focus to the next (or previous) control of Form's tab order after the focused one,
// wrapping round; answers whether one took it.
bool SelectNext(TForm* Form, bool Forward);
// Gives the focus to the first control of Root's tab order, unless a control of Root's form
// already has it.
void FocusFirstControl(TWinControl* Root);
// The caption without its "&" marks ("&&" stands for one "&").
String StripAccel(const String& Caption);
// Where the access key stands in StripAccel(Caption); String::npos when there is none.
size_t AccessKeyIndex(const String& Caption);
