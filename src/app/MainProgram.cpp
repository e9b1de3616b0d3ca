// The main block: single-instance check, main form, message loop; and the whole run around it.
// Includes Main.h, UnitList.h and the platform's forms, window level, mutex, signals and text.
#include <cstdio>
#include <exception>

#include "app/Main.h"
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
} // namespace

void RunMainBlock() {
    InstanceCheckMessage =
        static_cast<uint16_t>(RegisterWindowMessage(u"Check for Vellicort Screen Saver instance"));
    // Never closed: the lock goes with the process.
    THandle mutex = CreateMutex(nullptr, false, u"VLScrSav");
    if (mutex == 0 || GetLastError() == ERROR_ALREADY_EXISTS) {
        PostMessage(HWND_BROADCAST, InstanceCheckMessage, 0, 0);
        return;
    }
    Application->Initialize();
    Application->SetTitle(u"Vellicort Screen Saver");
    Application->CreateForm(FormSS);
    Application->Run();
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
