// A shown form holding one of each dialog control, and a log of the events they raise.
#pragma once

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "forms_fixture.h"

// Builds a shown dialog before each test and records, by name, which controls raise events. SetUp
// creates the form, fills it through Add, connects the handlers to the one shared log and points
// the inherited driver at the form and its window. The log is emptied last, so a test sees only
// the events it causes itself.
class TControlLog : public TObject {
public:
    std::vector<std::string> Log;
    // S has to be a TComponent, since its Name is what gets logged.
    void Event(TObject* S) { Log.push_back(ToUtf8(dynamic_cast<TComponent*>(S)->Name)); }
};

class DialogControls : public FormsTest, public TDialogDriver {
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
        // The bar is left out because it reports through OnChange. The casts give the list one
        // element type.
        for (TControl* c : {static_cast<TControl*>(Radio), static_cast<TControl*>(Check),
                            static_cast<TControl*>(Other), static_cast<TControl*>(OK)})
            c->OnClick = TNotifyEvent(&Events, &TControlLog::Event);
        Form->Show();
        // Read right after Show, while the form's window is still the newest one.
        Native = H->NewestWindow();
        Driven = Form;
        DrivenWindow = Native;
        Application->ProcessMessages();
        Events.Log.clear();
    }
    // A control at left, top, width and height of Parent.
    template <class T>
    T* Add(TWinControl* Parent, const char16_t* Name, std::initializer_list<int32_t> Place,
           int32_t Tab) {
        T* c = new T(Form);
        c->Name = Name;
        c->SetParent(Parent);
        // Place has to hold four values, as p[0] to p[3] are read from it.
        const int32_t* p = Place.begin();
        c->SetBounds(p[0], p[1], p[2], p[3]);
        // Tab numbers count within one parent: radio 0 and bar 1 in the group, then check 1, other
        // 2 and ok 3 beside it on the form.
        c->TabOrder = Tab;
        return c;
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
