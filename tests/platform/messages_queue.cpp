// The handle-and-message level on the headless backend: the order in which the queue hands
// out messages, merged mouse moves and timers, window procedures, broadcast, lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/system/WinUser.h"

namespace {

// A window procedure is a plain function without an object, so what it records has to live in a
// global. SetUp clears it for each test.
std::vector<std::string> Seen;

LRESULT Recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_TIMER:
        Seen.push_back("timer " + std::to_string(w));
        break;
    case WM_PAINT:
        Seen.push_back("paint");
        // Painting and timers are recorded and then passed on. DefWindowProc is what validates the
        // painted area; returning 0 here instead would leave the window asking for paint, and
        // Drain might not end.
        break;
    case WM_MOUSEMOVE:
        Seen.push_back("move " + std::to_string(LoWordSigned(l)) + "," +
                       std::to_string(HiWordSigned(l)));
        return 0;
    case WM_KEYDOWN:
        Seen.push_back("key " + std::to_string(w));
        return 0;
    case WM_USER:
        Seen.push_back("posted " + std::to_string(w));
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

class Messages : public ::testing::Test {
protected:
    // Both resets come before the window is created, so nothing of an earlier test remains.
    // Showing the window causes messages of its own; they are drained and Seen is cleared again,
    // so a test sees only what it caused. The window has two handles: Wnd for the window calls,
    // Native for the backend's.
    void SetUp() override {
        ResetWindowSystem();
        H = &ResetHeadless();
        Seen.clear();
        TWindowParams p;
        p.Bounds = TRect{0, 0, 40, 30};
        p.Caption = u"main";
        p.WndProc = &Recorder;
        Wnd = CreateLayerWindow(p);
        ShowWindow(Wnd, SW_SHOW);
        Native = H->NewestWindow();
        Drain();
        Seen.clear();
    }
    void TearDown() override { ResetWindowSystem(); }
    // Dispatches everything pending without waiting.
    void Drain() {
        MSG m;
        while (TakeMessage(m))
            DispatchMessage(m);
    }
    THeadlessBackend* H = nullptr;
    HWND Wnd = 0;
    NativeWindow Native = 0;
};

TEST_F(Messages, PostedThenInputThenPaintThenTimers) {
    // The causes are set up in nearly the reverse of the expected order, and the timer is already
    // 10 ms overdue. The order in Seen therefore comes from the queue's priorities and not from
    // the order of arrival. Key 65 is 'A'.
    SetTimer(Wnd, 7, 50);
    H->AdvanceMs(60);
    InvalidateRect(Wnd, nullptr, FALSE);
    H->KeyDown(Native, 'A');
    PostMessage(Wnd, WM_USER, 1, 0);
    PostMessage(Wnd, WM_USER, 2, 0);
    Drain();
    EXPECT_EQ(Seen,
              (std::vector<std::string>{"posted 1", "posted 2", "key 65", "paint", "timer 7"}));
}

TEST_F(Messages, ConsecutiveMouseMovesMergeButNotAcrossOtherInput) {
    H->MouseMove(Native, 1, 1);
    H->MouseMove(Native, 2, 2);
    H->MouseMove(Native, 3, 3);
    // The key splits the moves into two runs, and each run keeps its last position: 3,3 and 5,5.
    // Merging across the key would make it appear to be pressed at the wrong place.
    BackendEvent key;
    key.Kind = EventKind::KeyDown;
    key.Window = Native;
    key.Key = 'K';
    H->Inject(key);
    H->MouseMove(Native, 4, 4);
    H->MouseMove(Native, 5, 5);
    Drain();
    EXPECT_EQ(Seen, (std::vector<std::string>{"move 3,3", "key 75", "move 5,5"}));
}

TEST_F(Messages, LateTimersMergeAndRestartGivesAFullInterval) {
    SetTimer(Wnd, 1, 55);
    H->AdvanceMs(54);
    Drain();
    EXPECT_TRUE(Seen.empty());
    H->AdvanceMs(500); // nine intervals late: still one message
    Drain();
    EXPECT_EQ(Seen, std::vector<std::string>{"timer 1"});
    Seen.clear();
    H->AdvanceMs(50);
    // The clock stands at 604 ms, so the restarted timer is due at 659. The first check comes at
    // 658, when the old schedule would already have fired, so silence there proves the restart.
    SetTimer(Wnd, 1, 55); // restarted: the next one comes 55 ms from now
    H->AdvanceMs(54);
    Drain();
    EXPECT_TRUE(Seen.empty());
    H->AdvanceMs(1);
    Drain();
    EXPECT_EQ(Seen, std::vector<std::string>{"timer 1"});
    KillTimer(Wnd, 1);
    H->AdvanceMs(1000);
    Drain();
    EXPECT_EQ(Seen.size(), 1u);
}

TEST_F(Messages, WaitMessageSleepsUntilTheNextTimerDeadline) {
    SetTimer(Wnd, 3, 100);
    const uint64_t start = H->NowMs();
    WaitMessage();
    // The difference can be exactly 100 because the backend's clock is simulated: waiting moves it
    // to the deadline.
    EXPECT_EQ(H->NowMs() - start, 100u);
    Drain();
    EXPECT_EQ(Seen, std::vector<std::string>{"timer 3"});
}

LRESULT Swallower(HWND h, UINT m, WPARAM w, LPARAM l);
WNDPROC SavedProc = nullptr;
LRESULT Swallower(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SYSCOMMAND && w == SC_SCREENSAVE)
        return 0;
    Seen.push_back("passed " + std::to_string(m));
    return CallWindowProc(SavedProc, h, m, w, l);
}

TEST_F(Messages, ReplacedWindowProcedureFiltersAndPassesOn) {
    // The old procedure is saved before it is replaced, since Swallower forwards through SavedProc
    // as soon as a message arrives.
    SavedProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_WNDPROC));
    EXPECT_EQ(SavedProc, &Recorder);
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Swallower));
    EXPECT_EQ(SendMessage(Wnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    SendMessage(Wnd, WM_USER, 9, 0);
    // WM_USER is 1024. It passes through Swallower first and then reaches Recorder, while the
    // swallowed screen saver command leaves no entry.
    EXPECT_EQ(Seen, (std::vector<std::string>{"passed 1024", "posted 9"}));
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SavedProc));
}

// A hint that a key closes: it goes on the key's press, the key's release already queued.
void (*OnHintKey)() = nullptr;
LRESULT ClosingHint(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_KEYDOWN) {
        // The action runs before the hint is destroyed, so the main window is already disabled or
        // hidden when the queued key release needs a new receiver.
        OnHintKey();
        DestroyWindow(h);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

TEST_F(Messages, AKeyLetGoInAWindowThatWentIsNotGivenToADisabledWindowNorToNone) {
    // The actions are plain function pointers, so their lambdas cannot capture; a static variable
    // gives them the window.
    static HWND main = 0;
    main = Wnd;
    void (*const cases[])() = {
        [] { EnableWindow(main, FALSE); }, // the active window is disabled
        [] { ShowWindow(main, SW_HIDE); }, // no window of ours is active
    };
    for (auto* action : cases) {
        // Undoes what the case before did to the main window, so each case starts with it enabled,
        // shown and in the foreground.
        EnableWindow(Wnd, TRUE);
        ShowWindow(Wnd, SW_SHOW);
        ASSERT_EQ(GetForegroundWindow(), Wnd);
        TWindowParams p;
        p.Bounds = TRect{0, 0, 10, 10};
        p.WndProc = &ClosingHint;
        p.Style = NativeStyle::Tooltip;
        ShowWindow(CreateLayerWindow(p), SW_SHOW);
        OnHintKey = action;
        H->KeyDown(H->NewestWindow(), 'A');
        MSG m;
        // Drain is not used here because each message has to be inspected before it is dispatched,
        // including one addressed to no window.
        while (TakeMessage(m)) {
            EXPECT_NE(m.message, static_cast<UINT>(WM_KEYUP)) << m.hwnd;
            DispatchMessage(m);
        }
    }
}

TEST_F(Messages, BroadcastReachesEveryTopLevelWindow) {
    TWindowParams p;
    p.WndProc = &Recorder;
    p.Style = NativeStyle::Hidden;
    CreateLayerWindow(p);
    const UINT msg = RegisterWindowMessage(u"Check for Vellicort Screen Saver instance");
    EXPECT_EQ(msg, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(u"other"), 0xC001u);
    EXPECT_EQ(RegisterWindowMessage(u"Check for Vellicort Screen Saver instance"), msg);
    // Both windows share Recorder, so one broadcast gives two equal entries; the hidden window
    // receives it too.
    PostMessage(HWND_BROADCAST, WM_USER, 5, 0);
    Drain();
    EXPECT_EQ(Seen, (std::vector<std::string>{"posted 5", "posted 5"}));
}

TEST_F(Messages, WindowsAndForeignWindowsByCaption) {
    const HWND dialog = H->AddForeignWindow(u"Display Properties", 152, 112);
    EXPECT_EQ(FindWindow(nullptr, u"main"), Wnd);
    EXPECT_EQ(FindWindow(nullptr, u"Display Properties"), dialog);
    EXPECT_EQ(FindWindow(nullptr, u"Screen Saver Settings"), 0u);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(0x12345));
    TRect r;
    ASSERT_TRUE(GetClientRect(dialog, r));
    EXPECT_EQ(r, (TRect{0, 0, 152, 112}));
    EnableWindow(dialog, FALSE);
    EXPECT_FALSE(H->FindForeign(dialog)->Enabled);
    EXPECT_TRUE(SetForegroundWindow(dialog));
    EXPECT_EQ(GetForegroundWindow(), dialog);
    EXPECT_EQ(H->FindForeign(dialog)->RaiseCount, 1);
    // SetParent returns the former parent, and 0 is right here because Wnd was a top-level window.
    EXPECT_EQ(SetParent(Wnd, dialog), 0u);
    EXPECT_EQ(H->Find(H->NewestWindow())->Parent, dialog);
    DestroyWindow(Wnd);
    EXPECT_FALSE(IsWindow(Wnd));
}

TEST_F(Messages, WindowContextDrawsIntoTheFramebufferAndTheScreenContextReadsTheDisplay) {
    HDC dc = GetDC(Wnd);
    ASSERT_NE(dc, nullptr);
    // RGB keeps red in the lowest byte, so this colour is 0x030201, while the screen pixel has red
    // at the top: 0x010203. PresentChanges has to run before the display shows the drawing.
    FillSolidRect(dc, TRect{0, 0, 4, 4}, RGB(1, 2, 3));
    EXPECT_EQ(ReleaseDC(Wnd, dc), 1);
    PresentChanges();
    EXPECT_EQ(H->ScreenPixel(Native, 3, 3), 0x010203u);
    HDC screen = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    ReleaseDC(0, screen);
}

TEST_F(Messages, CursorCountAndSaverFlag) {
    // ShowCursor keeps a count and returns the new one: hiding takes it from 0 to -1, and the
    // cursor is visible only while it is at least 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(H->CursorVisible);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(H->CursorVisible);
    // 7 is neither TRUE nor FALSE, so finding FALSE afterwards shows that the call really stored
    // the previous state.
    BOOL old = 7;
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 1, &old, 0);
    EXPECT_EQ(old, FALSE);
    EXPECT_TRUE(ScreenSaverRunningFlag());
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 0, &old, 0);
    EXPECT_FALSE(ScreenSaverRunningFlag());
    SetWindowLong(Wnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowLong(Wnd, GWL_EXSTYLE), 0x88);
}

} // namespace
