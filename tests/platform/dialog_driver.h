// Drives a shown form of the headless backend as a person would: clicks and drags at points
// of its controls, keys, and which control has the focus. A fixture sets Driven and DrivenWindow
// once its form is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/Text.h"

class TDialogDriver {
public:
    // A point of Control (client coordinates) in the form's window.
    TPoint InForm(TControl* Control, int32_t X, int32_t Y) {
        const TPoint o = Control->ClientToScreen(TPoint{X, Y});
        const TPoint f = Driven->ClientToScreen(TPoint{});
        return TPoint{o.X - f.X, o.Y - f.Y};
    }
    void Press(TControl* Control, int32_t X, int32_t Y) { Button(Control, X, Y, true); }
    void Release(TControl* Control, int32_t X, int32_t Y) { Button(Control, X, Y, false); }
    void MoveTo(TControl* Control, int32_t X, int32_t Y) {
        const TPoint p = InForm(Control, X, Y);
        Headless().MouseMove(DrivenWindow, p.X, p.Y);
        Application->ProcessMessages();
    }
    void ClickAt(TControl* Control, int32_t X, int32_t Y) {
        Press(Control, X, Y);
        Release(Control, X, Y);
    }
    // A click on the left of a radio item, where its circle is.
    void ClickItem(TRadioGroup* Group, int32_t Item) {
        const TRect r = Group->ItemRect(Item);
        ClickAt(Group, r.Left + 3, (r.Top + r.Bottom) / 2);
    }
    void Key(WORD K, uint32_t Shift = 0) {
        Headless().KeyDown(DrivenWindow, K, Shift);
        Application->ProcessMessages();
    }
    // A key held down while the keyboard repeats it Repeats times, not yet released.
    void HoldKey(WORD K, int Repeats = 0) {
        for (int i = 0; i <= Repeats; ++i) {
            Headless().KeyEvent(DrivenWindow, K, true, i > 0);
            Application->ProcessMessages();
        }
    }
    void ReleaseKey(WORD K) {
        Headless().KeyEvent(DrivenWindow, K, false);
        Application->ProcessMessages();
    }
    std::string FocusName() {
        TCustomControl* f = FocusedControl();
        return f != nullptr ? ToUtf8(f->Name) : "none";
    }
    // The focused control after each of Steps presses of Tab.
    std::vector<std::string> TabWalk(int Steps, uint32_t Shift = 0) {
        std::vector<std::string> names;
        for (int i = 0; i < Steps; ++i) {
            Key(VK_TAB, Shift);
            names.push_back(FocusName());
        }
        return names;
    }

    TForm* Driven = nullptr;
    NativeWindow DrivenWindow = 0;

private:
    void Button(TControl* Control, int32_t X, int32_t Y, bool Down) {
        const TPoint p = InForm(Control, X, Y);
        Headless().MouseButton(DrivenWindow, 0, Down, p.X, p.Y);
        Application->ProcessMessages();
    }
};
