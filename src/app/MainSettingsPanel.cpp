// The settings panel's controls as the form's resource makes them: positions, sizes,
// captions, tab orders and handlers. Includes Main.h and StdCtrls.h.
#include "app/Main.h"
#include "platform/forms/StdCtrls.h"

namespace {

// Left, top, width and height, as the panel's table gives them.
struct TPlace {
    int32_t Left, Top, Width, Height;
};

// The form is passed as constructor argument to every control, while Parent is the panel or group
// box that holds it, so Place counts from that parent's corner.
template <class T>
T* Make(TFormSS* Form, TWinControl* Parent, const char16_t* Name, TPlace Place,
        int32_t TabOrder = 0) {
    T* c = new T(Form);
    c->Name = Name;
    c->SetParent(Parent);
    c->SetBounds(Place.Left, Place.Top, Place.Width, Place.Height);
    // The assignment is compiled only for types derived from TWinControl, so a control without a
    // TabOrder member can be made here too; for such a type the argument is ignored.
    if constexpr (std::is_base_of_v<TWinControl, T>)
        c->TabOrder = TabOrder;
    return c;
}

// The range is left to InitScrollBars and the position to UpdateSettingsControls. Change is
// attached last, so setting up the slider here cannot reach the preferences.
TScrollBar* MakeSlider(TFormSS* Form, TWinControl* Parent, const char16_t* Name, TPlace Place,
                       int32_t TabOrder, int32_t LargeChange, void (TFormSS::*Change)(TObject*)) {
    auto* s = Make<TScrollBar>(Form, Parent, Name, Place, TabOrder);
    s->LargeChange = LargeChange;
    s->SetPageSize(0);
    s->OnChange = TNotifyEvent(Form, Change);
    return s;
}

// The order of Items is part of the stored settings: the click handlers save the item index as the
// mode, and Preset reads it back. The third item is index 2, Long, and the fourth is 3, which
// enables the sliders.
TRadioGroup* MakePresets(TFormSS* Form, TWinControl* Parent, const char16_t* Name, TPlace Place,
                         int32_t TabOrder, const std::vector<String>& Items,
                         void (TFormSS::*Click)(TObject*)) {
    auto* r = Make<TRadioGroup>(Form, Parent, Name, Place, TabOrder);
    r->SetItems(Items);
    r->SetColumns(2);
    r->OnClick = TNotifyEvent(Form, Click);
    return r;
}

TButton* MakeButton(TFormSS* Form, const char16_t* Name, TPlace Place, int32_t TabOrder,
                    const char16_t* Caption, void (TFormSS::*Click)(TObject*)) {
    auto* b = Make<TButton>(Form, Form->pnlSettings, Name, Place, TabOrder);
    b->SetCaption(Caption);
    b->OnClick = TNotifyEvent(Form, Click);
    return b;
}

} // namespace

// Must run before InitScrollBars and FillSettingsPanel, which use these pointers unchecked.
// pnlSettings has to exist already, and each group box is made before the controls that name it as
// their parent.
void TFormSS::CreateSettingsControls() {
    gbTriviaInterval =
        Make<TGroupBox>(this, pnlSettings, u"gbTriviaInterval", TPlace{18, 8, 325, 93}, 0);
    gbTriviaInterval->SetCaption(u"&Interval between trivia");
    // The seconds in these captions repeat the presets in IntervalSecs; a change to one needs the
    // other.
    rgIntervalPresets =
        MakePresets(this, gbTriviaInterval, u"rgIntervalPresets", TPlace{12, 24, 181, 57}, 0,
                    {u"Short (5s)", u"Medium (15s)", u"Long (60s)", u"Custom"},
                    &TFormSS::rgIntervalPresetsClick);
    lblInterval = Make<TLabel>(this, gbTriviaInterval, u"lblInterval", TPlace{204, 48, 65, 13});
    sbInterval = MakeSlider(this, gbTriviaInterval, u"sbInterval", TPlace{204, 64, 109, 16}, 1, 10,
                            &TFormSS::sbIntervalChange);

    gbTriviaDuration =
        Make<TGroupBox>(this, pnlSettings, u"gbTriviaDuration", TPlace{18, 108, 325, 97}, 1);
    gbTriviaDuration->SetCaption(u"&Duration of trivia");
    // No seconds in these captions, because each choice sets both a base and a per-character time:
    // Medium gives a 300-character page 10 + 3 = 13 seconds.
    rgDurationPresets =
        MakePresets(this, gbTriviaDuration, u"rgDurationPresets", TPlace{12, 28, 181, 57}, 1,
                    {u"Short", u"Medium", u"Long", u"Custom"}, &TFormSS::rgDurationPresetsClick);
    lblBaseTime = Make<TLabel>(this, gbTriviaDuration, u"lblBaseTime", TPlace{204, 12, 65, 13});
    sbBaseTime = MakeSlider(this, gbTriviaDuration, u"sbBaseTime", TPlace{204, 28, 109, 16}, 2, 10,
                            &TFormSS::sbBaseTimeChange);
    lblCharTime = Make<TLabel>(this, gbTriviaDuration, u"lblCharTime", TPlace{204, 52, 65, 13});
    sbCharTime = MakeSlider(this, gbTriviaDuration, u"sbCharTime", TPlace{204, 68, 109, 16}, 0, 20,
                            &TFormSS::sbCharTimeChange);

    cmdVisit = MakeButton(this, u"cmdVisit", TPlace{94, 212, 173, 25}, 8, u"Visit Hearthplay",
                          &TFormSS::cmdVisitClick);

    struct {
        // A reference to the form's own pointer, so the assignment in the loop below fills the
        // member itself.
        TCheckBox*& Box;
        const char16_t* Name;
        int32_t Top;
        const char16_t* Caption;
        int32_t Tab;
        void (TFormSS::*Click)(TObject*);
    } boxes[] = {
        {chkMusic, u"chkMusic", 243, u"Play music", 2, &TFormSS::chkMusicClick},
        {chkInfo, u"chkInfo", 258, u"Show Hearthplay info", 3, &TFormSS::chkInfoClick},
        {chkScaling, u"chkScaling", 273, u"Size to screen", 4, &TFormSS::chkScalingClick},
        {chkNoMouse, u"chkNoMouse", 288, u"Hide the little mouse!", 5, &TFormSS::chkNoMouseClick},
    };
    for (auto& b : boxes) {
        b.Box = Make<TCheckBox>(this, pnlSettings, b.Name, TPlace{18, b.Top, 161, 17}, b.Tab);
        b.Box->SetCaption(b.Caption);
        b.Box->OnClick = TNotifyEvent(this, b.Click);
    }

    cmdReadMe = MakeButton(this, u"cmdReadMe", TPlace{240, 248, 99, 25}, 6, u"Show read-me",
                           &TFormSS::cmdReadMeClick);
    cmdOK = MakeButton(this, u"cmdOK", TPlace{240, 279, 99, 25}, 7, u"OK", &TFormSS::cmdOKClick);
    // Enter can therefore close the box through cmdOKClick; RunMainBlock saves the choices once
    // the message loop has ended.
    cmdOK->Default = true;
}
