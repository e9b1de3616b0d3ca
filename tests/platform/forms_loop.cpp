// The application's message loop: one idle pass per empty queue, the tick gate of a client
// that waits for idle, merged mouse moves, and modal boxes that pump timers without idle.
#include "forms_fixture.h"

#include <memory>

#include "platform/system/Exceptions.h"

namespace {

// A client as the saver's form is: its tick works only after an idle pass, a mouse move adds
// two to a counter that every idle pass lowers by one.
class TGateClient : public TObject {
public:
    bool IdleSeen = false;
    int Worked = 0, Dropped = 0, Idles = 0, MouseMoves = 0;
    uint64_t TickCostMs = 0;
    THeadlessBackend* H = nullptr;
    std::vector<int> MovesAtTick;
    void AppIdle(TObject*, bool& Done) {
        ++Idles;
        if (MouseMoves > 0)
            --MouseMoves;
        IdleSeen = true;
        Done = true;
    }
    void Tick(TObject*) {
        MovesAtTick.push_back(MouseMoves);
        if (!IdleSeen) {
            ++Dropped;
            return;
        }
        ++Worked;
        H->AdvanceMs(TickCostMs);
        IdleSeen = false;
    }
    void FormMouseMove(TObject*, TShiftState, int32_t, int32_t) { MouseMoves += 2; }
};

class Loop : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        Client.H = H;
        Application->CreateForm(Form);
        Form->SetBounds(0, 0, 64, 48);
        Form->OnMouseMove = TMouseMoveEvent(&Client, &TGateClient::FormMouseMove);
        Application->OnIdle = TIdleEvent(&Client, &TGateClient::AppIdle);
        Timer = new TTimer(Form);
        Timer->SetInterval(55);
        Timer->SetOnTimer(TNotifyEvent(&Client, &TGateClient::Tick));
    }
    void RunFor(uint64_t Ms) {
        H->At(H->NowMs() + Ms, [] { Application->Terminate(); });
        Application->Run();
    }
    TGateClient Client;
    TForm* Form = nullptr;
    TTimer* Timer = nullptr;
};

TEST_F(Loop, EveryWorkingTickFollowsAnIdlePass) {
    RunFor(55 * 10 + 20);
    EXPECT_EQ(Client.Worked, 10);
    EXPECT_EQ(Client.Dropped, 0);
    EXPECT_GE(Client.Idles, 10);
}

TEST_F(Loop, TickThatComesBeforeAnIdlePassIsDropped) {
    // Each working tick takes longer than the interval, so the next tick is already due and
    // comes straight after it, with no idle pass between.
    Client.TickCostMs = 60;
    RunFor(600);
    EXPECT_GT(Client.Dropped, 0);
    EXPECT_EQ(Client.Worked, Client.Dropped);
}

TEST_F(Loop, MergedMouseMovesCountOnceAndIdleTakesThemOff) {
    Form->Show();
    const NativeWindow native = H->NewestWindow();
    for (int i = 0; i < 5; ++i)
        H->MouseMove(native, 10 + i, 10);
    MSG m;
    while (TakeMessage(m))
        DispatchMessage(m);
    EXPECT_EQ(Client.MouseMoves, 2);
    // One idle pass per empty queue.
    Application->HandleMessage();
    EXPECT_EQ(Client.MouseMoves, 1);
    EXPECT_EQ(Client.Idles, 1);
}

TEST_F(Loop, EventsThatMakeNoMessageBringNoIdlePass) {
    TForm* disabled = nullptr;
    Application->CreateForm(disabled);
    disabled->Show();
    const NativeWindow other = H->NewestWindow();
    EnableWindow(disabled->Handle(), FALSE);
    Form->Show();
    const NativeWindow native = H->NewestWindow();
    // Between two ticks: one real message (a move), then an expose, a wake-up and a key for
    // the disabled window, none of which queues anything.
    const uint64_t start = H->NowMs();
    constexpr int Ticks = 8;
    for (int k = 0; k < Ticks; ++k) {
        const uint64_t t = start + 55 * k;
        H->At(t + 10, [this, native] { H->MouseMove(native, 5, 5); });
        H->At(t + 20, [this, native] {
            BackendEvent e;
            e.Kind = EventKind::Expose;
            e.Window = native;
            e.W = e.H = 4;
            H->Inject(e);
        });
        H->At(t + 30, [this] { H->Wake(); });
        H->At(t + 40, [this, other] { H->KeyDown(other, 'A'); });
    }
    RunFor(55 * Ticks + 5);
    ASSERT_EQ(Client.Worked, Ticks);
    // Per interval: the pass after the tick takes one off, the move adds two, the pass after
    // the move takes one off again; the three silent events take nothing.
    for (size_t i = 1; i < Client.MovesAtTick.size(); ++i)
        EXPECT_EQ(Client.MovesAtTick[i], 1) << "tick " << i;
    EXPECT_LE(Client.Idles, 2 * Ticks + 2);
}

TEST_F(Loop, ProcessMessagesNeverIdles) {
    Form->Show();
    PostMessage(Form->Handle(), WM_NULL, 0, 0);
    H->AdvanceMs(200);
    Application->ProcessMessages();
    EXPECT_EQ(Client.Idles, 0);
    EXPECT_EQ(Client.Dropped, 1); // the merged tick ran, but no idle came before it
}

TEST_F(Loop, ModalBoxPumpsTimersWithoutIdle) {
    Form->Show();
    PressLater(300);
    const int result = Application->MessageBox(u"Question?", u"Box", MB_OKCANCEL);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Client.Idles, 0);
    EXPECT_GE(Client.Dropped, 5);
    EXPECT_EQ(Client.Worked, 0);
    EXPECT_TRUE(TextShown(u"Question?"));
}

TEST_F(Loop, BoxAnswersByKeyAndEscape) {
    struct Case {
        UINT Type;
        WORD Key;
        int Want;
    };
    const Case cases[] = {{MB_YESNO, 'N', IDNO},
                          {MB_YESNO, VK_RETURN, IDYES},
                          {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
                          {MB_OK, VK_ESCAPE, IDOK},
                          {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO}};
    for (const Case& c : cases) {
        PressLater(10, c.Key);
        EXPECT_EQ(Application->MessageBox(u"t", u"c", c.Type), c.Want) << c.Type << " " << c.Key;
    }
}

TEST_F(Loop, QuitDuringABoxEndsTheBoxAndTheLoop) {
    H->At(H->NowMs() + 100, [] { Application->Terminate(); });
    EXPECT_EQ(Application->MessageBox(u"t", u"c", MB_OKCANCEL), IDCANCEL);
    Application->Run(); // takes the quit posted again and ends
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(Loop, MessageDlgAndShowMessageCaptions) {
    PressLater(10);
    EXPECT_EQ(MessageDlg(u"Info text", mtInformation, mbOK, 0), mrOk);
    PressLater(10);
    ShowMessage(u"Plain");
    std::vector<String> captions;
    for (const auto& [id, w] : H->Windows())
        if (w.Spec.Style == NativeStyle::Framed)
            captions.push_back(w.Caption);
    EXPECT_EQ(captions, (std::vector<String>{u"Information", u"Test App"}));
    EXPECT_TRUE(TextShown(u"Info text"));
    EXPECT_TRUE(TextShown(u"Plain"));
}

} // namespace

namespace {

class TFailingTicks : public TObject {
public:
    int Ticks = 0;
    void Tick(TObject*) {
        if (++Ticks == 1)
            throw Exception(u"tick failed");
    }
};

using TimerFailures = FormsTest;

TEST_F(TimerFailures, ExceptionFromATickIsShownAndTheNextTickRuns) {
    TFailingTicks t;
    TTimer timer(nullptr);
    timer.SetInterval(55);
    timer.SetOnTimer(TNotifyEvent(&t, &TFailingTicks::Tick));
    H->AdvanceMs(55);
    PressLater(10); // answers the error box, which itself pumps the next ticks
    Application->ProcessMessages();
    H->AdvanceMs(55);
    Application->ProcessMessages();
    EXPECT_TRUE(TextShown(u"tick failed"));
    EXPECT_GE(t.Ticks, 2);
}

TEST_F(TimerFailures, NoTimerLeftRaisesOutOfResourcesFromTheSetter) {
    TFailingTicks t;
    std::vector<std::unique_ptr<TTimer>> timers;
    bool raised = false;
    for (int i = 0; i < MaxTimers + 1 && !raised; ++i) {
        timers.push_back(std::make_unique<TTimer>(nullptr));
        try {
            timers.back()->SetOnTimer(TNotifyEvent(&t, &TFailingTicks::Tick));
        } catch (const EOutOfResources&) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_FALSE(timers.back()->Running());
}

} // namespace
