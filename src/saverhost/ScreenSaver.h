// TScreenSaver: the component that turns its owner form into a screen saver. It reads the
// command line while the form loads, sets the form up for one of four modes, filters the
// system's saver request, asks the old-style saver password and undoes its system-wide
// changes when destroyed. Includes the platform's components, forms and window level.
#pragma once

#include <cstdint>

#include "platform/forms/Classes.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/system/Exceptions.h"
#include "platform/system/WinTypes.h"

enum TConfigBoxStyle : uint8_t { cbsMessageDlg = 0, cbsPanel = 1 };

using TOnPreviewEvent = TNotifyEvent;
using TOnMainSaverEvent = TNotifyEvent;
using TOnConfigBoxEvent = TNotifyEvent;
using TOnPasswordSetEvent = TNotifyEvent;
using TOnBeforePreviewEvent = TNotifyEvent;
using TOnBeforeMainSaverEvent = TNotifyEvent;
using TOnBeforeConfigBoxEvent = TNotifyEvent;
using TOnBeforePasswordSetEvent = TNotifyEvent;

// Raised only while the component is designed on a form.
class TFormNotOwner : public Exception {
    using Exception::Exception;
};
class TDuplicateComponent : public Exception {
    using Exception::Exception;
};

class TScreenSaver : public TComponent {
public:
    explicit TScreenSaver(TComponent* AOwner);
    ~TScreenSaver() override;

    void Loaded() override;

    void ActivateFromCommandLine();
    void ActivatePreview();
    void ActivateMainSaver();
    void ActivateConfigBox();
    void ActivatePasswordSetting();
    void HookOwnerWindow();
    void UnhookOwnerWindow();
    void OwnerWndProc(TMessage& Message);
    int32_t PreviewWidth() const { return PreviewRect.Right - PreviewRect.Left; }
    int32_t PreviewHeight() const { return PreviewRect.Bottom - PreviewRect.Top; }
    HWND FindDisplaySettingsWindow() const;
    // True when the saver may close: no saver start, no password set, or the right one.
    bool VerifyPassword();

    bool AutoEnable = true;
    bool AutoMaximize = true;
    bool AutoBorderLess = true;
    bool AutoOnTop = true;
    bool PreviewWindow = true;
    bool MainScreenSaver = true;
    bool ConfigurationBox = true;
    TConfigBoxStyle ConfigurationBoxStyle = cbsMessageDlg;
    TPanel* ConfigurationBoxPanel = nullptr; // not owned
    String ConfigurationBoxMessage;
    bool SystemKeysDisabled = true;
    bool PasswordSetting = true;
    bool AutoMouseHide = true;
    bool AutoPanelHide = true;
    TRect PreviewRect;
    WNDPROC SavedWndProc = nullptr;
    WNDPROC HookedWndProc = nullptr;
    TOnPreviewEvent OnPreviewActive;
    TOnMainSaverEvent OnMainSaverActive;
    TOnConfigBoxEvent OnConfigBoxActive;
    TOnPasswordSetEvent OnPasswordSet;
    TOnBeforePreviewEvent OnBeforePreviewActive;
    TOnBeforeMainSaverEvent OnBeforeMainSaverActive;
    TOnBeforeConfigBoxEvent OnBeforeConfigBoxActive;
    TOnBeforePasswordSetEvent OnBeforePasswordSet;

private:
    TForm* OwnerForm() const;
    HWND HookedWindow_ = 0; // the form's window while the filter is in place
    void Raise(const TNotifyEvent& Event) {
        if (Event)
            Event(this);
    }
};

// The owner passed to the last construction.
extern TComponent* SaverOwnerForm;

// The second character of the first argument in upper case; empty when it has fewer.
String SwitchLetter();
// The mode the switch starts: "A" the password change, "P" the preview, "S" the saver, and any
// other switch or none the settings box.
enum TSwitchMode : uint8_t { smPassword, smPreview, smSaver, smConfigBox };
TSwitchMode SwitchMode();
// The old-style password change: the provider library's entry, with Parent as its window.
void RequestPasswordChange(HWND Parent);
