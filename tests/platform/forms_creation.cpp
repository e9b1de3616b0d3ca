// Forms: the creation protocol (Loaded on every component before OnCreate), exception
// routing to the error box, the close protocol, keys, destruction order, timer rules.
#include "forms_fixture.h"

#include "platform/system/Exceptions.h"

namespace {

// Checks a form's life from creation to destruction, then timers, activation and window placement,
// against the headless backend and its virtual clock. The logging form and its two parts append to
// this shared list, so one comparison proves both which steps ran and in what order. The list
// outlives each test, so it is emptied at set-up, and again midway where only later steps matter.
// Anything that blocks, such as an error box or the application's run, needs its answer scheduled
// beforehand.
std::vector<std::string> Log;

class TLoggedPart : public TComponent {
public:
    // The part belongs to AOwner through TComponent, so the form frees it and the tests never
    // delete one.
    TLoggedPart(TForm* AOwner, std::string N, bool Fail = false)
        : TComponent(AOwner), Label(std::move(N)), FailToLoad(Fail), Form(AOwner) {}
    ~TLoggedPart() override {
        // Taken out of its owner first, while the owner's window still exists.
        Log.push_back("free " + Label + (Owner() ? " owned" : "") +
                      (Form->HandleAllocated() && IsWindow(Form->Handle()) ? " window" : ""));
    }
    void Loaded() override {
        TComponent::Loaded();
        // Logged before the throw, so a part that fails to load still leaves its entry.
        Log.push_back("loaded " + Label);
        if (FailToLoad)
            throw Exception(u"load failed");
    }
    std::string Label;
    bool FailToLoad;
    // Kept apart from Owner(), which is already empty when the destructor runs: the expected entry
    // is "free b window", without " owned".
    TForm* Form;
};

class TLoggedForm : public TForm {
public:
    // Handlers are attached here because CreateForm constructs the form and fires OnCreate in a
    // single call, leaving a test no moment in between.
    explicit TLoggedForm(TComponent* AOwner) : TForm(AOwner) {
        new TLoggedPart(this, "a");
        // Only the second part can fail, so a has already loaded when b throws, and both have to
        // be freed.
        new TLoggedPart(this, "b", FailLoad);
        OnCreate = TNotifyEvent(this, &TLoggedForm::FormCreate);
        OnDestroy = TNotifyEvent(this, &TLoggedForm::FormDestroy);
        OnCloseQuery = TCloseQueryEvent(this, &TLoggedForm::FormCloseQuery);
        OnClose = TCloseEvent(this, &TLoggedForm::FormClose);
        OnKeyDown = TKeyEvent(this, &TLoggedForm::FormKeyDown);
        KeyPreview = true;
    }
    void Loaded() override {
        TForm::Loaded();
        Log.push_back("loaded form");
    }
    void FormCreate(TObject*) {
        Log.push_back("create");
        if (FailCreate)
            throw Exception(u"create failed");
    }
    void FormDestroy(TObject*) { Log.push_back("destroy"); }
    void FormCloseQuery(TObject*, bool& CanClose) {
        Log.push_back("query");
        CanClose = AllowClose;
    }
    void FormClose(TObject*, TCloseAction&) { Log.push_back("close"); }
    void FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
        Log.push_back("key " + std::to_string(Key) + (Shift & ssShift ? " shift" : ""));
        if (Key == 'T')
            throw Exception(u"key failed");
    }
    // Static because they must be set before the form exists; SetUp resets them so that one test's
    // failure mode doesn't reach the next.
    static inline bool FailLoad = false, FailCreate = false;
    bool AllowClose = true;
};

class Creation : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        Log.clear();
        TLoggedForm::FailLoad = TLoggedForm::FailCreate = false;
    }
};

TEST_F(Creation, LoadedRunsOnEveryComponentBeforeOnCreate) {
    TLoggedForm* f = nullptr;
    Application->CreateForm(f);
    EXPECT_EQ(Application->MainForm(), f);
    EXPECT_EQ(Log, (std::vector<std::string>{"loaded form", "loaded a", "loaded b", "create"}));
    // Must come before the Handle() call below, which itself creates the window.
    EXPECT_FALSE(f->HandleAllocated()); // made on first use
    EXPECT_NE(f->Handle(), 0u);
}

TEST_F(Creation, ExceptionFromLoadedTravelsOutAndTheFormGoes) {
    TLoggedForm::FailLoad = true;
    TLoggedForm* f = nullptr;
    EXPECT_THROW(Application->CreateForm(f), Exception);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    // Parts go last first, so a being the final entry shows that b was freed too.
    EXPECT_EQ(Log.back(), "free a");
}

TEST_F(Creation, ExceptionFromOnCreateIsShownAndTheFormGoesOn) {
    TLoggedForm::FailCreate = true;
    TLoggedForm* f = nullptr;
    // Scheduled first because CreateForm doesn't return until the error box it raises is answered.
    PressLater(5);
    Application->CreateForm(f);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(TextShown(u"create failed"));
    bool captioned = false;
    // The box has been answered by now, but the backend still lists its window; the caption is the
    // title given in the fixture's SetUp.
    for (const auto& [id, w] : H->Windows())
        captioned = captioned || w.Caption == u"Test App";
    EXPECT_TRUE(captioned);
}

TEST_F(Creation, ExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
    TLoggedForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    const NativeWindow w = H->NewestWindow();
    H->KeyDown(w, 'T');
    // The 1 is the shift state. 'T' throws in the handler, so the final "key 65 shift" proves that
    // the loop survived to deliver this second key.
    H->KeyDown(w, 'A', 1);
    PressLater(20);
    Application->ProcessMessages(); // the box comes up and is answered 20 ms later
    Application->ProcessMessages();
    EXPECT_TRUE(TextShown(u"key failed"));
    EXPECT_EQ(Log.back(), "key 65 shift");
}

TEST_F(Creation, CloseAsksThenClosesAndTheMainFormEndsTheRun) {
    TLoggedForm* f = nullptr;
    Application->CreateForm(f);
    Log.clear();
    f->AllowClose = false;
    f->Close();
    EXPECT_EQ(Log, std::vector<std::string>{"query"});
    f->AllowClose = true;
    // Run blocks until the application terminates, so the close has to come from the clock's
    // script, 100 ms on.
    H->At(H->NowMs() + 100, [f] { f->Close(); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    // The first "query" is the refused close, which stops there; the second and "close" come from
    // the scheduled one.
    EXPECT_EQ(Log, (std::vector<std::string>{"query", "query", "close"}));
}

TEST_F(Creation, FrameCloseButtonGoesThroughTheCloseProtocol) {
    TLoggedForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    Log.clear();
    BackendEvent e;
    e.Kind = EventKind::CloseRequest;
    e.Window = H->NewestWindow();
    H->Inject(e);
    Application->ProcessMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"query", "close"}));
}

TEST_F(Creation, DestructionRunsOnDestroyThenComponentsLastFirstWhileTheWindowLives) {
    TLoggedForm* f = nullptr;
    Application->CreateForm(f);
    // Forces the window into being; without it the parts would log no " window" on being freed.
    f->Handle();
    Log.clear();
    DoneApplication();
    EXPECT_EQ(Log, (std::vector<std::string>{"destroy", "free b window", "free a window"}));
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// Timers run only with Enabled, a non-zero Interval and a handler; every change restarts.
TEST_F(Creation, TimerRunsOnlyWithEnabledIntervalAndHandler) {
    // Declared before the timer so that it is destroyed after it, and the handler's target
    // outlives the timer.
    TProbeHandlers p;
    TTimer t(nullptr);
    EXPECT_FALSE(t.Running());
    t.SetInterval(100);
    EXPECT_FALSE(t.Running());
    t.SetOnTimer(TNotifyEvent(&p, &TProbeHandlers::Tick));
    // Setting the handler is enough to start it, so a new timer is enabled by default.
    EXPECT_TRUE(t.Running());
    t.SetInterval(0);
    EXPECT_FALSE(t.Running());
    t.SetInterval(100);
    t.SetEnabled(false);
    EXPECT_FALSE(t.Running());
    t.SetEnabled(true);
    H->AdvanceMs(90);
    t.SetInterval(100); // restarted: a full interval from now
    // 180 ms have passed since enabling but only 90 since the restart, so nothing is due; the next
    // 10 ms complete the 100.
    H->AdvanceMs(90);
    Application->ProcessMessages();
    EXPECT_TRUE(p.Log.empty());
    H->AdvanceMs(10);
    Application->ProcessMessages();
    EXPECT_EQ(p.Log, std::vector<std::string>{"tick"});
    t.SetOnTimer(nullptr);
    EXPECT_FALSE(t.Running());
}

} // namespace

namespace {

// Its member Log hides the file-level one, so these entries stay separate from those of the
// logging form.
class TActivity : public TObject {
public:
    std::vector<std::string> Log;
    void AppActivate(TObject*) { Log.push_back("app on"); }
    void AppDeactivate(TObject*) { Log.push_back("app off"); }
    void FormActivate(TObject*) { Log.push_back("form on"); }
    void FormDeactivate(TObject*) { Log.push_back("form off"); }
};

using FormWindows = FormsTest;

TEST_F(FormWindows, ShowingActivatesAndTheApplicationHearsIt) {
    TActivity a;
    Application->OnActivate = TNotifyEvent(&a, &TActivity::AppActivate);
    Application->OnDeactivate = TNotifyEvent(&a, &TActivity::AppDeactivate);
    TForm* f = nullptr;
    Application->CreateForm(f);
    f->OnActivate = TNotifyEvent(&a, &TActivity::FormActivate);
    f->OnDeactivate = TNotifyEvent(&a, &TActivity::FormDeactivate);
    f->Show();
    EXPECT_TRUE(f->Active());
    // A window outside the application takes the foreground, so form and application both lose
    // activation, in the reverse of the order they gained it.
    const HWND dialog = H->AddForeignWindow(u"Display Properties", 10, 10);
    SetForegroundWindow(dialog);
    EXPECT_FALSE(f->Active());
    EXPECT_EQ(a.Log, (std::vector<std::string>{"app on", "form on", "form off", "app off"}));
}

// Maximized, borderless and stay-on-top together select the backend's single FullScreenOnTop
// style; all three are set before Show.
TEST_F(FormWindows, MaximizedBorderlessFormFillsTheScreenOnTop) {
    H->SetScreenSize(640, 480);
    TForm* f = nullptr;
    Application->CreateForm(f);
    f->SetWindowState(wsMaximized);
    f->SetBorderStyle(bsNone);
    f->SetFormStyle(fsStayOnTop);
    f->Show();
    const THeadlessBackend::Window* w = H->Find(H->NewestWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Spec.Style, NativeStyle::FullScreenOnTop);
    EXPECT_EQ(f->BoundsRect(), (TRect{0, 0, 640, 480}));
    EXPECT_EQ(WindowFramebuffer(f->Handle())->Width, 640);
}

TEST_F(FormWindows, FormParentedIntoAPreviewWindowTakesItsPlace) {
    const HWND preview = H->AddForeignWindow(u"preview", 152, 112);
    TForm* f = nullptr;
    Application->CreateForm(f);
    // The 300, 200 position is dropped once the form has a parent window: it lands at 0, 0 there
    // and keeps its 152 x 112 size.
    f->SetBounds(300, 200, 152, 112);
    f->SetParentWindow(preview);
    f->Show();
    const THeadlessBackend::Window* w = H->Find(H->NewestWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Parent, preview);
    EXPECT_EQ(w->Bounds, (TRect{0, 0, 152, 112}));
    EXPECT_TRUE(w->Visible);
    EXPECT_EQ(f->Left(), 0);
    TPanel* p = new TPanel(f);
    p->SetParent(f);
    // The search ends at the form even though the form itself now sits inside another window.
    EXPECT_EQ(GetParentForm(p), f);
    // Maximised inside the preview window means filling it, not the screen.
    f->SetBorderStyle(bsNone);
    f->SetWindowState(wsMaximized);
    EXPECT_EQ(f->BoundsRect(), (TRect{0, 0, 152, 112}));
}

TEST_F(FormWindows, ScreenSaveCommandReachesTheWindowProcedure) {
    TForm* f = nullptr;
    Application->CreateForm(f);
    // Handle() creates the window without Show, so the command is tested on a form that was never
    // displayed.
    EXPECT_EQ(SendMessage(f->Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_TRUE(IsWindow(f->Handle())); // nothing happens by default
}

} // namespace
