// Forms, the application object and the screen: the form's creation protocol (components
// made, Loaded on each, then OnCreate), showing, activation, the close protocol, keys with
// key preview, the palette messages; the application's message loop with its idle rule,
// message boxes and exception routing. Includes Controls.h.
#pragma once

#include <exception>

#include "platform/forms/Controls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poScreenCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TBorderIcons = uint32_t;
constexpr TBorderIcons biSystemMenu = 1u << 0;
constexpr TBorderIcons biMinimize = 1u << 1;
constexpr TBorderIcons biMaximize = 1u << 2;
constexpr TBorderIcons biHelp = 1u << 3;

using TCloseEvent = TMethod<TObject*, TCloseAction&>;
using TCloseQueryEvent = TMethod<TObject*, bool&>;
using TIdleEvent = TMethod<TObject*, bool&>;
using TMessageEvent = TMethod<MSG&, bool&>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    // Runs the loading step of the form and of every component it owns, in creation order,
    // then raises OnCreate. Construct<T> and TApplication::CreateForm call it.
    void AfterConstruction();
    void BeforeDestruction() override;

    void SetVisible(bool V) override;
    bool Showing() const override { return FVisible && FHandle != 0; }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void SetCaption(const String& C) override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle S);
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState S);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle S);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition P);
    // A window of the display (not of this process) to live in: the preview window.
    void SetParentWindow(HWND Window);
    HWND ParentWindow() const { return FParentWindow; }
    bool Active() const { return FActive; }
    bool KeyPreview = false;

    // Asks OnCloseQuery; when agreed closes as CloseAgreed does.
    void Close();
    virtual bool CloseQuery();
    // The close once agreed, without asking OnCloseQuery: raises OnClose and acts as it says;
    // closing the main form terminates the application.
    void CloseAgreed();
    // Frees the form once the messages pending now have been handled.
    void Release();

    void WndProc(TMessage& Message) override;
    // The form's handlers of the palette messages; by default the window's default handling.
    virtual void WMPaletteChanged(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMQueryNewPalette(TMessage& Message) { DefaultHandler(Message); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    // The desktop asks the run to end (Signals.h), raised on the main form between two
    // messages of the application's loop. Without a handler the form closes as on its frame's
    // close button (Close).
    TNotifyEvent OnEndRequest;
    TNotifyEvent OnDestroy;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseWheelEvent OnMouseWheel;

protected:
    TWindowParams CreateParams() override;
    void CreateWnd() override;
    void PaintWindow() override;
    void BoundsChanged() override;

private:
    // A key pressed in the form: the form's OnKeyDown first with key preview (or while no
    // control has the focus), then the focused control, then the dialog keys (FormsKeys.cpp).
    // Repeat: the keyboard's auto-repeat of a key held down.
    void KeyDownMessage(WORD Key, TShiftState Shift, bool Repeat);
    // A key released: the form's OnKeyUp, then the focused control.
    void KeyUpMessage(WORD Key, TShiftState Shift);
    NativeStyle WantedStyle() const;
    TRect MaximizedBounds() const;
    void ApplyPosition();
    void Activated(bool On);
    TFormBorderStyle FBorderStyle = bsSizeable;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    HWND FParentWindow = 0;
    TRect FNormalBounds;
    bool FActive = false;
    bool FDestroyRun = false;
};

// Makes a component, then runs its creation protocol: a form's components are loaded and
// its OnCreate raised; a failure on the way frees it and travels on.
template <class T> T* Construct(TComponent* AOwner) {
    T* object = new T(AOwner);
    if constexpr (std::is_base_of_v<TForm, T>) {
        try {
            object->AfterConstruction();
        } catch (...) {
            object->Free();
            throw;
        }
    }
    return object;
}

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize() {}
    String Title() const { return FTitle; }
    void SetTitle(const String& T);
    // The hidden application window.
    HWND Handle() const { return FHandle; }
    TForm* MainForm() const { return FMainForm; }

    template <class T> void CreateForm(T*& Reference) {
        Reference = nullptr;
        Reference = Construct<T>(this);
        if (FMainForm == nullptr)
            FMainForm = Reference;
    }

    // Shows the main form and handles messages until the application terminates.
    void Run();
    // One message, or when none is pending one idle pass (OnIdle, then a wait when Done).
    // An emptied queue has one idle pass: until a message is handled again, this only waits.
    // A request of the desktop to end the run is taken first: it goes to the main form's
    // OnEndRequest, and without a main form the application terminates.
    void HandleMessage();
    // Handles every pending message; raises no idle event.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Shows the exception being handled (call inside a catch) in an error box captioned with
    // the title.
    void HandleException(TObject* Sender);
    void ShowException(const String& Message);
    int MessageBox(const String& Text, const String& Caption, UINT Flags);
    bool Active() const { return FActive; }

    TIdleEvent OnIdle;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TMessageEvent OnMessage;
    int32_t HintPause = 500;
    int32_t HintHidePause = 2500;

    // Used by forms.
    void FormDestroyed(TForm* Form);

private:
    bool ProcessMessage(MSG& Msg);
    void Idle();
    void EndRequest();
    static LRESULT AppWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    HWND FHandle = 0;
    String FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FActive = false;
    bool FIdleDone = false; // the idle pass of the emptied queue has run
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
    // The primary monitor.
    int32_t Width() const;
    int32_t Height() const;
};

// The form that holds Control (its topmost parent), or nullptr.
TForm* GetParentForm(TControl* Control);

extern TApplication* Application;
extern TScreen* Screen;

// The component library's initialization: the application object with its hidden window,
// and the screen. DoneApplication frees the application's forms (the exit step of the
// message loop); DoneForms frees the objects themselves.
void InitForms();
void DoneApplication();
void DoneForms();

// Routes the exception being handled to the application's error box.
void HandleLayerException(TObject* Sender);
// The exception being handled as the error box's text.
String ExceptionText(std::exception_ptr E);
