// The main block: single-instance check, main form, message loop; and the whole run around it.
// Includes Main.h, Prefs.h, UnitList.h, the saver host's switch and the platform's forms,
// window level, mutex, signals and text.
#include <cstdio>
#include <exception>

#include "app/Main.h"
#include "app/Prefs.h"
#include "app/UnitList.h"
#include "platform/system/Mutex.h"
#include "platform/system/Signals.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"

uint16_t InstanceCheckMessage = 0;

namespace {
void Report(std::exception_ptr Failure) {
    std::fprintf(stderr, "Vellicort Screen Saver: %s\n", ToUtf8(ExceptionText(Failure)).c_str());
}

// Ends the run with status 1 and Text on standard error (RunProgram reports it); a settings
// box, whose user is waiting for it, shows it in the error box first.
[[noreturn]] void EndRun(const String& Text, bool Settings) {
    if (Settings) {
        Application->SetTitle(u"Vellicort Screen Saver");
        Application->ShowException(Text);
    }
    throw Exception(Text);
}
} // namespace

void RunMainBlock() {
    InstanceCheckMessage =
        static_cast<uint16_t>(RegisterWindowMessage(u"Check for Vellicort Screen Saver instance"));
    // Never closed: the lock goes with the process.
    THandle mutex = CreateMutex(nullptr, false, u"VLScrSav");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        PostMessage(HWND_BROADCAST, InstanceCheckMessage, 0, 0);
        return;
    }
    // Only a lock that another instance holds means "already running": a lock that cannot
    // be taken at all must not keep every saver of this user from starting, unnoticed.
    if (mutex == 0)
        EndRun(LastMutexFailure(), SwitchMode() == smConfigBox);
    Application->Initialize();
    Application->SetTitle(u"Vellicort Screen Saver");
    Application->CreateForm(FormSS);
    Application->Run();
    // The settings box's choices are written while it is still up, so that a failure is
    // told to the user who made them instead of losing them at the end of the run.
    if ((ModeFlags & mfSettings) && Preferences) {
        try {
            Preferences->SaveChoices();
        } catch (const Exception& e) {
            EndRun(u"Your settings were not saved. " + e.Message(), true);
        }
    }
}

int RunProgram() {
    // From here on a termination signal ends the run as a close does: the choices are stored.
    CatchEndSignals();
    InitForms();
    int status = 0;
    ExitStatus = 0;
    try {
        InitializeUnits();
        try {
            RunMainBlock();
        } catch (...) {
            Report(std::current_exception());
            status = 1;
        }
        DoneApplication();
        FormSS = nullptr;
        if (ExitStatus != 0)
            status = ExitStatus;
        FinalizeUnits();
    } catch (...) {
        Report(std::current_exception());
        status = 1;
    }
    DoneForms();
    ReleaseEndSignals();
    return status;
}
