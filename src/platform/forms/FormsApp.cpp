// The application object: its hidden window, the message loop with the idle rule and the
// desktop's end request, message boxes, exception routing; the screen; the component
// library's start and end. Includes Forms.h, Threads.h and Signals.h.
#include <cstdio>

#include "platform/forms/Forms.h"
#include "platform/forms/Threads.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Signals.h"
#include "platform/system/Text.h"

// Drives the process's message loop through one hidden window and owns the start and end of the
// two globals. Each turn of Run calls HandleMessage, which serves a pending end request, then
// takes one message or, with the queue empty, goes idle or waits. FIdleDone links these steps:
// taking a message clears it, a finished idle pass sets it. Exceptions caught at any of these
// levels end in HandleException, which shows their text in a message box. InitForms has to run
// before Application or Screen is used, and DoneForms ends both.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
    TWindowParams p;
    p.Style = NativeStyle::Hidden;
    p.WndProc = &TApplication::AppWndProc;
    // AppWndProc is static and finds its object through this value; while it reads null there,
    // messages get default handling.
    p.UserData = reinterpret_cast<LONG_PTR>(this);
    FHandle = CreateLayerWindow(p);
    SetSyncWindow(FHandle);
}

TApplication::~TApplication() {
    // Owned components go while the object is still whole, so a form being destroyed can still
    // reach FormDestroyed and FMainForm.
    DestroyComponents();
    SetSyncWindow(0);
    if (FHandle != 0) {
        // With the pointer cleared, messages raised by DestroyWindow no longer reach this
        // half-destroyed object.
        SetWindowLongPtr(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

void TApplication::SetTitle(const String& T) {
    FTitle = T;
    SetWindowCaption(FHandle, T);
}

void TApplication::Run() {
    if (FMainForm == nullptr)
        return;
    try {
        // A failure here is shown and the loop still starts.
        FMainForm->Show();
    } catch (...) {
        HandleException(this);
    }
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    }
}

bool TApplication::ProcessMessage(MSG& Msg) {
    if (!TakeMessage(Msg))
        return false;
    // Any message taken, WM_QUIT included, earns the queue a new idle pass once it is empty again.
    FIdleDone = false;
    // WM_QUIT is neither offered to OnMessage nor dispatched; it only sets the flag that Run
    // tests.
    if (Msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    bool handled = false;
    if (OnMessage)
        OnMessage(Msg, handled);
    if (!handled)
        DispatchMessage(Msg);
    return true;
}

void TApplication::HandleMessage() {
    if (TakeEndRequest())
        EndRequest();
    MSG msg;
    if (ProcessMessage(msg))
        return;
    // A wait can end without a message (an expose, a wake-up, input for a disabled window):
    // the queue is then as empty as before and has had its idle pass already.
    if (FIdleDone)
        WaitMessage();
    else
        Idle();
}

// OnIdle may set done to false to be called again on the next turn without a wait. If it throws
// before changing done, done is still true, so the loop waits instead of showing the same error
// again and again.
void TApplication::Idle() {
    bool done = true;
    try {
        if (OnIdle)
            OnIdle(this, done);
    } catch (...) {
        HandleException(this);
    }
    if (done) {
        // Set before the wait, so a wait that ends without a message leads back to WaitMessage and
        // not to a second OnIdle.
        FIdleDone = true;
        WaitMessage();
    }
}

void TApplication::EndRequest() {
    try {
        if (FMainForm == nullptr)
            Terminate();
        else if (FMainForm->OnEndRequest)
            FMainForm->OnEndRequest(FMainForm);
        else
            FMainForm->Close();
    } catch (...) {
        HandleException(this);
    }
}

// Drains the queue without idle passes or end requests. It catches nothing, so an exception from
// OnMessage reaches the caller.
void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

// Call it from inside a catch block: the text comes from the exception in flight, and without one
// it reads "Unknown exception".
void TApplication::HandleException(TObject* Sender) {
    (void)Sender;
    ShowException(ExceptionText(std::current_exception()));
}

void TApplication::ShowException(const String& Message) {
    MessageBox(Message, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
    // The :: is needed because the member function hides the global one of the same name.
    return ::MessageBox(GetForegroundWindow(), Text, Caption, Flags);
}

void TApplication::FormDestroyed(TForm* Form) {
    if (FMainForm == Form)
        FMainForm = nullptr;
}

LRESULT TApplication::AppWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (app == nullptr)
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    // Declared outside the try, so control canvases keep their contexts until the catch block has
    // finished too.
    TMessageScope scope;
    try {
        switch (Msg) {
        case WM_ACTIVATEAPP:
            app->FActive = wParam != 0;
            if (app->FActive && app->OnActivate)
                app->OnActivate(app);
            else if (!app->FActive && app->OnDeactivate)
                app->OnDeactivate(app);
            return 0;
        case WM_LAYER_SYNC:
            CheckSynchronize();
            return 0;
        default:
            return DefWindowProc(hWnd, Msg, wParam, lParam);
        }
    } catch (...) {
        app->HandleException(app);
        return 0;
    }
}

int32_t TScreen::Width() const {
    return Backend().ScreenSize().X;
}
int32_t TScreen::Height() const {
    return Backend().ScreenSize().Y;
}

void InitForms() {
    if (Application == nullptr)
        Application = new TApplication(nullptr);
    if (Screen == nullptr)
        Screen = new TScreen(nullptr);
}

// Destroys the owned components but keeps the Application object, so code that runs later can
// still report through it.
void DoneApplication() {
    if (Application != nullptr)
        Application->DestroyComponents();
    FreeDeviceContexts();
}

void DoneForms() {
    DoneApplication();
    FreeAndNil(Screen);
    FreeAndNil(Application);
}

// Rethrows the exception to sort it by type. A null pointer skips the throw and falls through to
// the last line.
String ExceptionText(std::exception_ptr E) {
    try {
        if (E)
            std::rethrow_exception(E);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return FromUtf8(e.what());
    } catch (...) {
    }
    return u"Unknown exception";
}

// Also for use inside a catch block; before InitForms has made Application the text goes to
// stderr.
void HandleLayerException(TObject* Sender) {
    if (Application != nullptr)
        Application->HandleException(Sender);
    else
        std::fprintf(stderr, "%s\n", ToUtf8(ExceptionText(std::current_exception())).c_str());
}
