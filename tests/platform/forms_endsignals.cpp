// The desktop's request to end the run: a termination signal wakes the loop's wait and
// reaches the main form between two messages; a signal ignored before the catch stays
// ignored, and the release gives every signal its old action back.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>

#include "forms_fixture.h"
#include "platform/system/Signals.h"

namespace {

// What a form's handlers saw.
class TCloseProbe : public TObject {
public:
    int Queries = 0, Closes = 0, EndRequests = 0;
    void CloseQuery(TObject*, bool& CanClose) {
        ++Queries;
        CanClose = true;
    }
    void Close(TObject*, TCloseAction&) { ++Closes; }
    void EndRequest(TObject*) { ++EndRequests; }
};

class EndSignals : public FormsTest {
protected:
    void TearDown() override {
        ReleaseEndSignals();
        FormsTest::TearDown();
    }
    void Restart() {
        ReleaseEndSignals();
        DoneForms();
        ResetWindowSystem();
        H = &ResetHeadless();
        InitForms();
    }
    // Sent to the process, the signal may land on any thread; only a wake-up ends a wait
    // without a time limit (the headless backend reports a hang after StallLimitMs).
    void ExpectSignalWakesTheWait() {
        H->StallLimitMs = 10000;
        kill(getpid(), SIGTERM);
        BackendEvent e;
        ASSERT_TRUE(H->WaitEvent(e, -1));
        EXPECT_EQ(e.Kind, EventKind::Wake);
        EXPECT_TRUE(TakeEndRequest());
    }
    // The application's main form, its close query and close reported to Probe.
    TForm* MainForm(TCloseProbe& Probe) {
        TForm* form = nullptr;
        Application->CreateForm(form);
        form->OnCloseQuery = TCloseQueryEvent(&Probe, &TCloseProbe::CloseQuery);
        form->OnClose = TCloseEvent(&Probe, &TCloseProbe::Close);
        return form;
    }
};

TEST_F(EndSignals, EachSignalClosesTheMainFormAtTheNextMessageAsItsCloseButtonWould) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        Restart();
        TCloseProbe probe;
        MainForm(probe);
        CatchEndSignals();
        raise(sig);
        // The handler itself does nothing but note the request.
        EXPECT_EQ(probe.Queries, 0) << sig;
        Application->HandleMessage();
        EXPECT_EQ(probe.Queries, 1) << sig;
        EXPECT_EQ(probe.Closes, 1) << sig;
        EXPECT_TRUE(Application->Terminated()) << sig;
        // Taken once.
        EXPECT_FALSE(TakeEndRequest()) << sig;
    }
}

TEST_F(EndSignals, AMainFormWithAHandlerTakesTheRequestWithoutItsCloseQuery) {
    TCloseProbe probe;
    MainForm(probe)->OnEndRequest = TNotifyEvent(&probe, &TCloseProbe::EndRequest);
    CatchEndSignals();
    raise(SIGTERM);
    raise(SIGINT);
    // The loop's wait ends at the latest when the clock reaches this.
    H->At(H->NowMs() + 10, [] {});
    Application->HandleMessage();
    // Two signals before the loop came round are one request.
    EXPECT_EQ(probe.EndRequests, 1);
    EXPECT_EQ(probe.Queries + probe.Closes, 0);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(EndSignals, ASignalWakesTheBackendsWaitFromTheLayersThread) {
    CatchEndSignals();
    ExpectSignalWakesTheWait();
}

TEST_F(EndSignals, AHandlerStillRunningAfterTheReleaseWritesIntoNoOtherFileNorLeavesARequest) {
    CatchEndSignals();
    struct sigaction caught {};
    sigaction(SIGTERM, nullptr, &caught);
    ReleaseEndSignals();
    // A file opened now takes the lowest free descriptor; a handler delivered on another
    // thread just before the release runs to its end after it.
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    caught.sa_handler(SIGTERM);
    struct stat st {};
    fstat(fileno(file), &st);
    fclose(file);
    EXPECT_EQ(st.st_size, 0);
    // The next catch starts afresh and is woken as the first was.
    CatchEndSignals();
    EXPECT_FALSE(TakeEndRequest());
    ExpectSignalWakesTheWait();
}

volatile sig_atomic_t HandledByOldAction = 0;
void OldAction(int) {
    HandledByOldAction = HandledByOldAction + 1;
}

TEST_F(EndSignals, AnIgnoredSignalStaysIgnoredAndTheReleaseGivesTheOldActionsBack) {
    HandledByOldAction = 0;
    signal(SIGHUP, SIG_IGN);
    signal(SIGTERM, OldAction);
    CatchEndSignals();
    raise(SIGHUP);
    EXPECT_FALSE(TakeEndRequest());
    raise(SIGTERM);
    EXPECT_TRUE(TakeEndRequest());
    EXPECT_EQ(HandledByOldAction, 0);
    ReleaseEndSignals();
    raise(SIGTERM);
    raise(SIGHUP);
    EXPECT_EQ(HandledByOldAction, 1);
    EXPECT_FALSE(TakeEndRequest());
    signal(SIGHUP, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

} // namespace
