// Message dialogs over the layer's modal box. Includes Dialogs.h.
#include "platform/forms/Dialogs.h"

#include <vector>

// Turns a set of button bits into an ordered button list, then works out which button is the
// default and which result Escape gives, and hands all of it to the layer's modal box, whose
// answer is returned unchanged. The caption follows from the dialog type alone. ShowMessage takes
// the same path with a single OK button and drops the answer.
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int32_t HelpCtx) {
    (void)HelpCtx;
    static const struct {
        TMsgDlgButtons Bit;
        const char16_t* Label;
        TModalResult Result;
    } all[] = {{mbYes, u"&Yes", mrYes},
               {mbNo, u"&No", mrNo},
               {mbOK, u"OK", mrOk},
               {mbCancel, u"Cancel", mrCancel},
               {mbAbort, u"&Abort", mrAbort},
               {mbRetry, u"&Retry", mrRetry},
               {mbIgnore, u"&Ignore", mrIgnore}};
    std::vector<TBoxButton> buttons;
    int def = -1, okAt = -1, yesAt = -1;
    // Buttons appear in table order, whatever order the caller combined the bits in. The recorded
    // positions index the built list, not the table: mbYes with mbOK gives okAt 1, though OK is
    // the table's third entry.
    for (const auto& b : all)
        if (Buttons & b.Bit) {
            if (b.Bit == mbOK)
                okAt = static_cast<int>(buttons.size());
            if (b.Bit == mbYes)
                yesAt = static_cast<int>(buttons.size());
            buttons.push_back(TBoxButton{b.Label, b.Result});
        }
    def = okAt >= 0 ? okAt : yesAt >= 0 ? yesAt : 0;
    // With Abort, Retry and Ignore alone no candidate is present, so this is -1 while the default
    // stays index 0, Abort.
    const TModalResult escape = (Buttons & mbCancel) ? mrCancel
                                : (Buttons & mbNo)   ? mrNo
                                : (Buttons & mbOK)   ? mrOk
                                                     : -1;
    String caption;
    switch (DlgType) {
    case mtWarning:
        caption = u"Warning";
        break;
    case mtError:
        caption = u"Error";
        break;
    case mtInformation:
        caption = u"Information";
        break;
    case mtConfirmation:
        caption = u"Confirm";
        break;
    case mtCustom:
        caption = Application != nullptr ? Application->Title() : String();
        break;
    }
    return LayerModalBox(caption, Msg, buttons.data(), static_cast<int>(buttons.size()), def,
                         escape);
}

void ShowMessage(const String& Msg) {
    MessageDlg(Msg, mtCustom, mbOK, 0);
}
