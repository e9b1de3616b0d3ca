// TScreenSaver: construction, loading, the mode set-ups, the message filter, destruction.
// Includes ScreenSaver.h and the platform's forms, dialogs, window level and text routines.
#include "saverhost/ScreenSaver.h"

#include <map>

#include "platform/forms/Dialogs.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"

// Picks one of four start modes from the first command-line argument and shapes the owner form for
// it, with a pair of events around each mode. Construction records the owner in a global, Loaded
// checks the settings panel and then starts the mode, and the destructor reverses what outlives
// the form. In saver mode the form's window procedure is replaced by HookProc, which finds the
// component through a map keyed by window and passes messages on to the saved procedure.
// SavedWndProc, HookedWndProc and HookedWindow_ describe that hook and are set and cleared
// together.
TComponent* SaverOwnerForm = nullptr;

namespace {

// The components whose filter a form's window runs, by window.
std::map<HWND, TScreenSaver*>& HookedWindows() {
    // Built at the first call, so the map is ready whatever order other static objects are
    // constructed in.
    static std::map<HWND, TScreenSaver*> windows;
    return windows;
}

// A window procedure is a bare function and receives no component pointer, so the window itself is
// the key that leads back to the right instance.
LRESULT HookProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto it = HookedWindows().find(Window);
    // A window without an entry still gets default handling, so its messages are not lost.
    if (it == HookedWindows().end())
        return DefWindowProc(Window, Msg, WParam, LParam);
    TMessage message{Msg, WParam, LParam, 0};
    it->second->OwnerWndProc(message);
    return message.Result;
}

void HideApplicationWindowByTitle() {
    HWND window = FindWindow(nullptr, Application->Title().c_str());
    if (window != 0)
        ShowWindow(window, SW_HIDE);
}

void MarkSaverRunning(UINT Running) {
    // Only receives the former state, which nothing here uses.
    UINT previous = 0;
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, Running, &previous, 0);
}

// The second command-line argument as a window handle; 0 when missing or not a number.
HWND HandleArgument(bool UpperCased) {
    String text = ParamStr(2);
    if (UpperCased)
        text = UpperCase(text);
    // The step through uint32_t keeps a negative number from filling the upper half of a wider
    // handle: -1 becomes 0xFFFFFFFF.
    return static_cast<HWND>(static_cast<uint32_t>(StrToIntDef(text, 0)));
}

} // namespace

String SwitchLetter() {
    // The lead character is skipped without being looked at: "/s" and "-s" both give "S", "/c:123"
    // gives "C", and a lone "s" gives an empty string.
    String first = UpperCase(ParamStr(1));
    return first.size() < 2 ? String() : first.substr(1, 1);
}

TSwitchMode SwitchMode() {
    const String letter = SwitchLetter();
    if (letter == u"A")
        return smPassword;
    if (letter == u"P")
        return smPreview;
    if (letter == u"S")
        return smSaver;
    return smConfigBox;
}

TScreenSaver::TScreenSaver(TComponent* AOwner) : TComponent(AOwner) {
    SaverOwnerForm = AOwner;
    ConfigurationBoxMessage = u"Screen saver component by Vellicort";
    if (ComponentState() & csDesigning) {
        if (!dynamic_cast<TForm*>(AOwner))
            throw TFormNotOwner(u"TScreenSaver must be owned by a TForm or descendant.");
        // The base constructor has already listed this component with its owner, so the count
        // includes it and a single saver on the form gives 1.
        int32_t count = 0;
        for (int32_t i = 0; i < AOwner->ComponentCount(); ++i)
            if (dynamic_cast<TScreenSaver*>(AOwner->Components(i)))
                ++count;
        if (count > 1)
            throw TDuplicateComponent(u"Multiple TScreenSaver components detected on form.");
    }
}

// Undoes effects that reach beyond the form. The hook goes first, while the members it relies on
// are still intact.
TScreenSaver::~TScreenSaver() {
    if (!(ComponentState() & csDesigning)) {
        UnhookOwnerWindow();
        // The panel style leaves the settings window disabled for as long as the form lives; this
        // is where it becomes usable again.
        if (SwitchLetter() == u"C") {
            HWND settings = FindDisplaySettingsWindow();
            if (settings != 0)
                EnableWindow(settings, TRUE);
        }
        if (SystemKeysDisabled)
            MarkSaverRunning(0);
        if (AutoMouseHide)
            ShowCursor(TRUE);
    }
}

TForm* TScreenSaver::OwnerForm() const {
    return dynamic_cast<TForm*>(SaverOwnerForm);
}

void TScreenSaver::Loaded() {
    TComponent::Loaded();
    int32_t found = 0;
    if (TForm* form = OwnerForm())
        for (int32_t i = 0; i < form->ComponentCount(); ++i) {
            // The panel is matched by pointer among the form's own components. One that belongs
            // elsewhere counts as absent, and the message style takes over with a null panel
            // pointer.
            auto* panel = dynamic_cast<TPanel*>(form->Components(i));
            if (panel && panel == ConfigurationBoxPanel)
                ++found;
        }
    if (found == 0) {
        ConfigurationBoxStyle = cbsMessageDlg;
        ConfigurationBoxPanel = nullptr;
    } else if (AutoPanelHide) {
        ConfigurationBoxPanel->SetVisible(false);
    }
    // Activation comes last because ActivateConfigBox relies on the style and panel settled above,
    // and shows the panel that was just hidden.
    if (!(ComponentState() & csDesigning) && AutoEnable)
        ActivateFromCommandLine();
}

void TScreenSaver::ActivateFromCommandLine() {
    switch (SwitchMode()) {
    case smPassword:
        ActivatePasswordSetting();
        break;
    case smPreview:
        ActivatePreview();
        break;
    case smSaver:
        ActivateMainSaver();
        break;
    case smConfigBox:
        ActivateConfigBox();
        break;
    }
}

void TScreenSaver::ActivatePreview() {
    Raise(OnBeforePreviewActive);
    if (PreviewWindow) {
        HideApplicationWindowByTitle();
        // This replaces the whole extended style; as a tool window the application gets no taskbar
        // button.
        SetWindowLong(Application->Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        HWND parent = HandleArgument(false);
        TRect client;
        TForm* form = OwnerForm();
        if (parent != 0 && form && GetClientRect(parent, client)) {
            // Kept for PreviewWidth and PreviewHeight, which stay 0 when no usable parent was
            // given.
            PreviewRect = client;
            int32_t width = client.Right - client.Left;
            int32_t height = client.Bottom - client.Top;
            // A preview without height would make the proportional scaling divide by zero.
            if (height > 0)
                form->ScaleBy(width, height);
            // Set after scaling, so the form ends at exactly the parent's client size: for 152 by
            // 112 the contents scale by 152/112, then the form becomes 152 by 112.
            form->SetWidth(width);
            form->SetHeight(height);
            form->SetParentWindow(parent);
        }
    }
    Raise(OnPreviewActive);
}

void TScreenSaver::ActivateMainSaver() {
    Raise(OnBeforeMainSaverActive);
    TForm* form = OwnerForm();
    if (MainScreenSaver) {
        if (SystemKeysDisabled)
            MarkSaverRunning(1);
        if (AutoMouseHide)
            ShowCursor(FALSE);
        if (form && AutoMaximize)
            form->SetWindowState(wsMaximized);
        if (form && AutoBorderLess)
            form->SetBorderStyle(bsNone);
        if (form && AutoOnTop)
            form->SetFormStyle(fsStayOnTop);
    }
    // Changing the border or form style can recreate the form's window, and the hook belongs to
    // one handle, so it is placed after them.
    HookOwnerWindow();
    Raise(OnMainSaverActive);
}

void TScreenSaver::ActivateConfigBox() {
    Raise(OnBeforeConfigBoxActive);
    String letter = SwitchLetter();
    TForm* form = OwnerForm();
    if (ConfigurationBox && form) {
        if (ConfigurationBoxStyle == cbsPanel) {
            for (int32_t i = 0; i < form->ComponentCount(); ++i) {
                auto* panel = dynamic_cast<TPanel*>(form->Components(i));
                // Hides the form's other panels, so that only the settings show.
                if (panel && panel->Name != ConfigurationBoxPanel->Name)
                    panel->SetVisible(false);
            }
            ConfigurationBoxPanel->SetVisible(true);
            ConfigurationBoxPanel->SetLeft(0);
            ConfigurationBoxPanel->SetTop(0);
            ConfigurationBoxPanel->BringToFront();
            form->SetWindowState(wsNormal);
            form->SetBorderStyle(bsDialog);
            // The client size is set once the dialog border is in place, so the frame takes
            // nothing from the panel's area.
            form->SetClientWidth(ConfigurationBoxPanel->Width());
            form->SetClientHeight(ConfigurationBoxPanel->Height());
            form->SetPosition(poScreenCenter);
            if (letter == u"C") {
                HWND settings = FindDisplaySettingsWindow();
                if (settings != 0) {
                    EnableWindow(settings, FALSE);
                    SetForegroundWindow(settings);
                }
            }
        } else {
            HWND settings = letter == u"C" ? FindDisplaySettingsWindow() : 0;
            if (settings != 0)
                EnableWindow(settings, FALSE);
            if (form->WindowState() != wsNormal)
                form->SetWindowState(wsNormal);
            // Moves the form past the left screen edge, leaving only the message box in view: a
            // width of 400 gives a left of -500.
            form->SetLeft(-form->Width() - 100);
            MessageDlg(ConfigurationBoxMessage, mtInformation, mbOK, 0);
            Raise(OnConfigBoxActive);
            // MessageDlg returns only when the box closes, so the settings window is released here
            // without waiting for the destructor.
            if (settings != 0) {
                EnableWindow(settings, TRUE);
                SetForegroundWindow(settings);
            }
            Application->Terminate();
            // The message style has raised its event once the box closed.
            return;
        }
    }
    Raise(OnConfigBoxActive);
}

void TScreenSaver::ActivatePasswordSetting() {
    Raise(OnBeforePasswordSet);
    if (PasswordSetting) {
        HideApplicationWindowByTitle();
        if (TForm* form = OwnerForm())
            form->SetWindowState(wsMinimized);
        SetWindowLong(Application->Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        RequestPasswordChange(HandleArgument(true));
    }
    // Raised whatever became of the request, since RequestPasswordChange returns no result.
    Raise(OnPasswordSet);
    if (PasswordSetting)
        Application->Terminate();
}

// Call once per UnhookOwnerWindow: a second call in a row would save HookProc as the procedure to
// forward to.
void TScreenSaver::HookOwnerWindow() {
    TForm* form = OwnerForm();
    if (!Owner() || !form)
        return;
    HookedWindow_ = form->Handle();
    SavedWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(HookedWindow_, GWLP_WNDPROC));
    // The entry must exist before the procedure is swapped, or early messages would go to
    // DefWindowProc instead of the form.
    HookedWindows()[HookedWindow_] = this;
    HookedWndProc = HookProc;
    SetWindowLongPtr(HookedWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookedWndProc));
}

// Works on the window it hooked rather than the form, which may be half destroyed by now.
void TScreenSaver::UnhookOwnerWindow() {
    // The old procedure returns before the map entry goes, for the same reason. Without a hook
    // both tests fail, so the destructor can call this in every mode.
    if (SavedWndProc && IsWindow(HookedWindow_))
        SetWindowLongPtr(HookedWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SavedWndProc));
    if (HookedWndProc)
        HookedWindows().erase(HookedWindow_);
    HookedWindow_ = 0;
    SavedWndProc = nullptr;
    HookedWndProc = nullptr;
}

void TScreenSaver::OwnerWndProc(TMessage& Message) {
    if (!Owner() || !SavedWndProc)
        return;
    // The request is answered here and not forwarded, so the system does not start a saver over
    // the running one.
    if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_SCREENSAVE) {
        Message.Result = 0;
        return;
    }
    Message.Result =
        CallWindowProc(SavedWndProc, HookedWindow_, Message.Msg, Message.WParam, Message.LParam);
}

HWND TScreenSaver::FindDisplaySettingsWindow() const {
    // The window is found by exact caption, the second title being tried only when the first is
    // not open; 0 means neither is.
    HWND window = FindWindow(nullptr, u"Display Properties");
    if (window == 0)
        window = FindWindow(nullptr, u"Screen Saver Settings");
    return window;
}
