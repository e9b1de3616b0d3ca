// A shown form holding one of each dialog control, and a log of the events they raise.
#pragma once

#include <string>
#include <vector>

#include "forms_fixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/Text.h"

class TControlLog : public TObject {
public:
    std::vector<std::string> Log;
    void Event(TObject* S) { Log.push_back(ToUtf8(dynamic_cast<TComponent*>(S)->Name)); }
};

class DialogControls : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        Application->CreateForm(Form);
        Form->SetBounds(0, 0, 320, 200);
        Group = Add<TGroupBox>(Form, u"group", {10, 10, 200, 100}, 0);
        Group->SetCaption(u"&Group");
        Radio = Add<TRadioGroup>(Group, u"radio", {10, 20, 150, 60}, 0);
        Radio->SetItems({u"One", u"Two", u"Three", u"Four"});
        Radio->SetColumns(2);
        Bar = Add<TScrollBar>(Group, u"bar", {10, 82, 109, 16}, 1);
        Bar->LargeChange = 10;
        Bar->SetPosition(50);
        Bar->OnChange = TNotifyEvent(&Events, &TControlLog::Event);
        Check = Add<TCheckBox>(Form, u"check", {10, 120, 120, 17}, 1);
        Check->SetCaption(u"Check");
        Other = Add<TButton>(Form, u"other", {150, 150, 75, 25}, 2);
        OK = Add<TButton>(Form, u"ok", {230, 150, 75, 25}, 3);
        OK->Default = true;
        for (TControl* c : {static_cast<TControl*>(Radio), static_cast<TControl*>(Check),
                            static_cast<TControl*>(Other), static_cast<TControl*>(OK)})
            c->OnClick = TNotifyEvent(&Events, &TControlLog::Event);
        Form->Show();
        Native = H->NewestWindow();
        Application->ProcessMessages();
        Events.Log.clear();
    }
    template <class T> T* Add(TWinControl* Parent, const char16_t* Name, TRect Place, int32_t Tab) {
        T* c = new T(Form);
        c->Name = Name;
        c->SetParent(Parent);
        c->SetBounds(Place.Left, Place.Top, Place.Right, Place.Bottom);
        c->TabOrder = Tab;
        return c;
    }
    // A point of Control (client coordinates) in the form's window.
    TPoint InForm(TControl* Control, int32_t X, int32_t Y) {
        const TPoint o = Control->ClientToScreen(TPoint{X, Y});
        const TPoint f = Form->ClientToScreen(TPoint{});
        return TPoint{o.X - f.X, o.Y - f.Y};
    }
    void Press(TControl* Control, int32_t X, int32_t Y) {
        const TPoint p = InForm(Control, X, Y);
        H->MouseButton(Native, 0, true, p.X, p.Y);
        Application->ProcessMessages();
    }
    void Release(TControl* Control, int32_t X, int32_t Y) {
        const TPoint p = InForm(Control, X, Y);
        H->MouseButton(Native, 0, false, p.X, p.Y);
        Application->ProcessMessages();
    }
    void MoveTo(TControl* Control, int32_t X, int32_t Y) {
        const TPoint p = InForm(Control, X, Y);
        H->MouseMove(Native, p.X, p.Y);
        Application->ProcessMessages();
    }
    void ClickAt(TControl* Control, int32_t X, int32_t Y) {
        Press(Control, X, Y);
        Release(Control, X, Y);
    }
    void Key(WORD K, uint32_t Shift = 0) {
        H->KeyDown(Native, K, Shift);
        Application->ProcessMessages();
    }
    std::string FocusName() {
        TCustomControl* f = FocusedControl();
        return f != nullptr ? ToUtf8(f->Name) : "none";
    }

    TForm* Form = nullptr;
    TGroupBox* Group = nullptr;
    TRadioGroup* Radio = nullptr;
    TScrollBar* Bar = nullptr;
    TCheckBox* Check = nullptr;
    TButton* Other = nullptr;
    TButton* OK = nullptr;
    TControlLog Events;
    NativeWindow Native = 0;
};
