// The real backend's own behaviour on a live X display (run under run-xvfb): waiting without
// spinning, waking from another thread, translating SDL's events into the layer's, clipping
// what is presented, foreign windows, the UI text, and the end when the display is lost.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "xhelper.h"

namespace {

// Runs one SdlBackend per test against a live display and compares what it reports with what was
// done to it. Input comes from events pushed into SDL's queue, from xdotool, or from windows made
// by the X helper, and is read back through WaitEvent. Creating and showing windows queues events
// of its own, so tests that look at events call Drain first and cause theirs afterwards. Output is
// judged by the counter of uploaded pixels or by the pixels of a buffer. CpuMs covers all threads
// of the process, so work done by a helper thread counts too.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Uses the steady clock, so an adjustment of the system time cannot distort a measured wait.
double WallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The size is the client area's. The expose test relies on the default of 100 x 80.
NativeWindowSpec Spec(NativeStyle S, int32_t W = 100, int32_t H = 80) {
    NativeWindowSpec s;
    s.Style = S;
    s.Bounds = TRect{10, 10, 10 + W, 10 + H};
    s.Caption = u"backend test";
    return s;
}

class SdlBackendTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a backend that did
    // not start.
    void SetUp() override { ASSERT_TRUE(B.Ok()) << B.Error(); }

    // Takes every event already queued, so that a test sees only what it caused.
    void Drain() {
        // A timeout of 0 polls, so the loop ends as soon as the queue is empty.
        BackendEvent e;
        while (B.WaitEvent(e, 0)) {
        }
    }

    // Waits up to a second for one event. A timeout is recorded as a failure but does not stop the
    // test, as ASSERT cannot be used in a function that returns a value; the caller then compares
    // a default event.
    BackendEvent Next() {
        BackendEvent e;
        EXPECT_TRUE(B.WaitEvent(e, 1000));
        return e;
    }

    SdlBackend B;
};

TEST_F(SdlBackendTest, WaitSleepsForItsTimeoutWithoutSpinning) {
    // No window, only the hidden application window, and a shown window (SDL's own wait
    // polls every millisecond while there is no window).
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        NativeWindow w = 0;
        if (shape > 0)
            w = B.CreateWindow(Spec(shape == 1 ? NativeStyle::Hidden : NativeStyle::Framed));
        if (shape == 2)
            B.ShowWindow(w, true);
        Drain();
        // Both clocks start after Drain, so the cost of creating the window is not counted.
        const double wall0 = WallMs(), cpu0 = CpuMs();
        int32_t timeouts = 0;
        BackendEvent e;
        // Waits of 100 ms fill the 300 ms in about three rounds. One round either way is tolerated
        // for late wake-ups and for a stray event ending a wait early.
        while (WallMs() - wall0 < 300)
            timeouts += B.WaitEvent(e, 100) ? 0 : 1;
        const double wall = WallMs() - wall0, cpu = CpuMs() - cpu0;
        EXPECT_GE(timeouts, 2);
        EXPECT_LE(timeouts, 4);
        // One percent is about 3 ms of processor time for the whole loop, which a wait that polls
        // in a tight loop would exceed by far.
        EXPECT_LT(cpu, wall * 0.01) << "cpu " << cpu << " ms in " << wall << " ms";
        if (w)
            B.DestroyWindow(w);
    }
}

TEST_F(SdlBackendTest, PollAnswersAtOnceAndWakeEndsAWaitWithoutLimit) {
    B.CreateWindow(Spec(NativeStyle::Framed)); // hidden: no focus events come in between
    Drain();
    const double t0 = WallMs();
    BackendEvent e;
    EXPECT_FALSE(B.WaitEvent(e, 0));
    EXPECT_LT(WallMs() - t0, 50);

    // The delay gives the main thread time to enter its wait, so that Wake has to end a wait
    // already under way.
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        B.Wake();
    });
    const double t1 = WallMs();
    // A timeout of -1 waits without limit; only an event can end it.
    ASSERT_TRUE(B.WaitEvent(e, -1));
    waker.join();
    EXPECT_EQ(e.Kind, EventKind::Wake);
    EXPECT_LT(WallMs() - t1, 1000);
    // Two wake-ups before the wait merge into one.
    B.Wake();
    B.Wake();
    // The first poll takes the merged wake-up and the next must find nothing.
    ASSERT_TRUE(B.WaitEvent(e, 0));
    EXPECT_EQ(e.Kind, EventKind::Wake);
    EXPECT_FALSE(B.WaitEvent(e, 0));
}

TEST_F(SdlBackendTest, KeysBecomeTheLayersVirtualKeyCodes) {
    const NativeWindow w = B.CreateWindow(Spec(NativeStyle::Framed));
    Drain();
    // Shift is a bit set: 1 for Shift, 2 for Ctrl and 4 for Alt, the left and right keys alike.
    // Letters give their capital's code with or without Shift, both Enter keys share one code, and
    // the keypad digits have codes of their own from 0x60.
    const struct {
        SDL_Keycode Sdl;
        Uint16 Mod;
        int32_t Vk;
        uint32_t Shift;
    } cases[] = {
        {SDLK_ESCAPE, 0, 0x1B, 0},
        {SDLK_RETURN, 0, 0x0D, 0},
        {SDLK_KP_ENTER, 0, 0x0D, 0},
        {SDLK_a, KMOD_LSHIFT, 'A', 1},
        {SDLK_z, KMOD_RCTRL, 'Z', 2},
        {SDLK_7, KMOD_LALT, '7', 4},
        {SDLK_F12, 0, 0x7B, 0},
        {SDLK_SPACE, 0, 0x20, 0},
        {SDLK_LEFT, 0, 0x25, 0},
        {SDLK_DOWN, 0, 0x28, 0},
        {SDLK_KP_0, 0, 0x60, 0},
        {SDLK_KP_9, 0, 0x69, 0},
        {SDLK_RSHIFT, KMOD_RSHIFT, 0x10, 1},
        {SDLK_BACKSPACE, 0, 0x08, 0},
        {SDLK_VOLUMEUP, 0, 0, 0}, // unknown keys still arrive, as key 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.Sdl));
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        // The backend's window handle has the value of SDL's window ID, so a pushed event can be
        // addressed with it.
        ev.key.windowID = static_cast<Uint32>(w);
        ev.key.keysym.sym = c.Sdl;
        ev.key.keysym.mod = c.Mod;
        SDL_PushEvent(&ev);
        const BackendEvent e = Next();
        EXPECT_EQ(e.Kind, EventKind::KeyDown);
        EXPECT_EQ(e.Window, w);
        EXPECT_EQ(e.Key, c.Vk);
        EXPECT_EQ(e.Shift, c.Shift);
    }
}

TEST_F(SdlBackendTest, AKeysAutoRepeatIsMarkedOnItsKeyDowns) {
    const NativeWindow w = B.CreateWindow(Spec(NativeStyle::Framed));
    Drain();
    for (const Uint8 repeat : {0, 1, 0}) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = static_cast<Uint32>(w);
        ev.key.keysym.sym = SDLK_SPACE;
        ev.key.repeat = repeat;
        SDL_PushEvent(&ev);
        const BackendEvent e = Next();
        EXPECT_EQ(e.Kind, EventKind::KeyDown);
        EXPECT_EQ(e.Repeat, repeat != 0);
    }
}

TEST_F(SdlBackendTest, MouseTextAndWindowEventsTranslate) {
    const NativeWindow w = B.CreateWindow(Spec(NativeStyle::Framed));
    Drain();
    const Uint32 id = static_cast<Uint32>(w);
    SDL_Event ev{};
    // Buttons: left 0, right 1, middle 2; the extra buttons are not the layer's.
    for (auto [sdl, index] : {std::pair{SDL_BUTTON_LEFT, 0}, std::pair{SDL_BUTTON_RIGHT, 1},
                              std::pair{SDL_BUTTON_MIDDLE, 2}, std::pair{SDL_BUTTON_X1, -1}}) {
        ev = SDL_Event{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.windowID = id;
        ev.button.button = static_cast<Uint8>(sdl);
        ev.button.x = 7;
        ev.button.y = 9;
        SDL_PushEvent(&ev);
        // The extra button is not waited for. If it did produce an event, the next call of Next
        // would receive it in place of the wheel event and fail on the kind.
        if (index < 0)
            continue;
        const BackendEvent e = Next();
        EXPECT_EQ(e.Kind, EventKind::MouseDown);
        EXPECT_EQ(e.Button, index);
        EXPECT_EQ(e.X, 7);
        EXPECT_EQ(e.Y, 9);
    }
    // The wheel: 120 per notch away from the user, whatever the device's direction.
    for (auto [y, dir, delta] :
         {std::tuple{1, SDL_MOUSEWHEEL_NORMAL, 120}, std::tuple{-2, SDL_MOUSEWHEEL_NORMAL, -240},
          std::tuple{1, SDL_MOUSEWHEEL_FLIPPED, -120}}) {
        ev = SDL_Event{};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.windowID = id;
        ev.wheel.y = y;
        // A flipped device reports the opposite sign, so y = 1 becomes -120.
        ev.wheel.direction = static_cast<Uint32>(dir);
        SDL_PushEvent(&ev);
        const BackendEvent e = Next();
        EXPECT_EQ(e.Kind, EventKind::MouseWheel);
        EXPECT_EQ(e.WheelDelta, delta);
    }
    // Typed text arrives as UTF-16 code units, a character outside the BMP as a pair.
    ev = SDL_Event{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = id;
    // One text event with characters of one, two and four UTF-8 bytes. The last is U+1F384, which
    // becomes the pair D83C DF84, so four Char events come out.
    SDL_strlcpy(ev.text.text, "a\xC3\xA9\xF0\x9F\x8E\x84", sizeof ev.text.text);
    SDL_PushEvent(&ev);
    for (char16_t unit : {u'a', u'\u00E9', char16_t(0xD83C), char16_t(0xDF84)}) {
        const BackendEvent e = Next();
        EXPECT_EQ(e.Kind, EventKind::Char);
        EXPECT_EQ(e.Key, unit);
    }
    for (auto [sdl, kind] : {std::pair{SDL_WINDOWEVENT_CLOSE, EventKind::CloseRequest},
                             std::pair{SDL_WINDOWEVENT_FOCUS_GAINED, EventKind::Activate},
                             std::pair{SDL_WINDOWEVENT_FOCUS_LOST, EventKind::Deactivate},
                             std::pair{SDL_WINDOWEVENT_EXPOSED, EventKind::Expose}}) {
        ev = SDL_Event{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = id;
        ev.window.event = static_cast<Uint8>(sdl);
        SDL_PushEvent(&ev);
        const BackendEvent e = Next();
        EXPECT_EQ(e.Kind, kind);
        EXPECT_EQ(e.Window, w);
        if (kind == EventKind::Expose) {
            EXPECT_EQ(e.W, 100); // the whole client area is lost
            EXPECT_EQ(e.H, 80);
        }
    }
    // Nothing of a destroyed window comes out, even when it was queued before.
    ev = SDL_Event{};
    ev.type = SDL_KEYDOWN;
    ev.key.windowID = id;
    SDL_PushEvent(&ev);
    // The key event is still queued at this point. The loop below lets other events pass and ends
    // after 50 ms of silence.
    B.DestroyWindow(w);
    BackendEvent e;
    while (B.WaitEvent(e, 50))
        EXPECT_NE(e.Window, w);
}

// Real input through the X server (xdotool's XTEST), not pushed SDL events.
TEST_F(SdlBackendTest, InputFromTheDisplayReachesTheWindow) {
    NativeWindowSpec s = Spec(NativeStyle::Framed, 200, 150);
    // Keeps the client size of 200 x 150 but moves the window away from the corner, so that window
    // and screen coordinates differ.
    s.Bounds = TRect{100, 100, 300, 250};
    const NativeWindow w = B.CreateWindow(s);
    B.ShowWindow(w, true);
    const std::string id = std::to_string(B.X11Window(w));
    // "0" means that the window has no X11 window for xdotool to address.
    ASSERT_NE(id, "0");
    Drain();
    // windowfocus --sync returns once the focus has arrived, without which the key could go
    // elsewhere. X counts left as 1 and right as 3, and sends the wheel as buttons 4 (up) and 5
    // (down).
    const std::string cmd = "xdotool windowfocus --sync " + id + " mousemove --window " + id +
                            " 30 40 sleep 0.1 click 1 click 3 click 4 click 5 key shift+a";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<BackendEvent> got;
    BackendEvent e;
    // Collects until nothing has arrived for 300 ms, because the order and number of events in
    // between are the server's business.
    while (B.WaitEvent(e, 300))
        got.push_back(e);
    // Returns the first event of that kind for this window, or null. A negative Button matches any
    // button.
    auto find = [&](EventKind K, int32_t Button = -1) -> const BackendEvent* {
        for (const BackendEvent& g : got)
            if (g.Kind == K && (Button < 0 || g.Button == Button) && g.Window == w)
                return &g;
        return nullptr;
    };
    const BackendEvent* move = find(EventKind::MouseMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->X, 30);
    EXPECT_EQ(move->Y, 40);
    for (int b : {0, 1}) {
        const BackendEvent* down = find(EventKind::MouseDown, b);
        ASSERT_NE(down, nullptr) << b;
        EXPECT_EQ(down->X, 30);
        EXPECT_EQ(down->Y, 40);
        EXPECT_NE(find(EventKind::MouseUp, b), nullptr) << b;
    }
    // The wheel comes as the wheel (never as buttons 4 and 5): one notch each way.
    int32_t wheel = 0, notches = 0;
    for (const BackendEvent& g : got)
        if (g.Kind == EventKind::MouseWheel) {
            wheel += g.WheelDelta;
            ++notches;
        }
    // The two notches cancel to 0, a sum that no wheel events at all would give as well, so they
    // are counted too.
    EXPECT_EQ(notches, 2);
    EXPECT_EQ(wheel, 0);
    EXPECT_EQ(find(EventKind::MouseDown, 2), nullptr);
    const BackendEvent* key = nullptr;
    // Looks for the key itself, since the Shift key sends a KeyDown of its own before it.
    for (const BackendEvent& g : got)
        if (g.Kind == EventKind::KeyDown && g.Key == 'A')
            key = &g;
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Shift & 1u, 1u);
    const BackendEvent* typed = find(EventKind::Char);
    ASSERT_NE(typed, nullptr);
    // The character arrives as a capital because the Shift key was applied to it, unlike the key
    // code, which is the capital's anyway.
    EXPECT_EQ(typed->Key, u'A');
}

TEST_F(SdlBackendTest, PresentSendsOnlyWhatFitsBothBufferAndWindow) {
    const NativeWindow w = B.CreateWindow(Spec(NativeStyle::Framed, 100, 80));
    B.ShowWindow(w, true);
    // Large enough for the largest case; smaller cases use its beginning with their own row
    // length.
    std::vector<uint32_t> px(200 * 200, 0x123456);
    // What is sent is the overlap of rectangle, buffer and window. From (-10, -10, 20, 20) remain
    // 20 x 20 = 400 pixels, from (90, 70, 150, 150) remain 10 x 10 = 100. A rectangle that starts
    // at the right edge or has no width sends nothing.
    const struct {
        TRect R;
        int32_t BufW, BufH;
        uint64_t Sent;
    } cases[] = {
        {{0, 0, 100, 80}, 100, 80, 8000},   {{10, 10, 30, 20}, 100, 80, 200},
        {{-10, -10, 20, 20}, 100, 80, 400}, {{90, 70, 150, 150}, 100, 80, 100},
        {{0, 0, 200, 200}, 200, 200, 8000}, // the window is smaller than the buffer
        {{0, 0, 100, 80}, 50, 40, 2000},    // the buffer is smaller than the window
        {{100, 0, 120, 80}, 100, 80, 0},    {{5, 5, 5, 50}, 100, 80, 0},
    };
    for (const auto& c : cases) {
        // The counter runs on over the backend's life, so each case takes the difference.
        const uint64_t before = B.UploadedPixels();
        B.Present(w, px.data(), c.BufW, c.BufH, c.BufW, &c.R, 1);
        EXPECT_EQ(B.UploadedPixels() - before, c.Sent)
            << c.R.Left << "," << c.R.Top << "," << c.R.Right << "," << c.R.Bottom;
    }
    // After a resize the surface follows the window's new size.
    B.SetBounds(w, TRect{0, 0, 150, 120});
    const TRect all{0, 0, 200, 200};
    const uint64_t before = B.UploadedPixels();
    B.Present(w, px.data(), 200, 200, 200, &all, 1);
    EXPECT_EQ(B.UploadedPixels() - before, 150u * 120u);
    // Unknown windows and empty lists are ignored.
    B.Present(w + 1000, px.data(), 200, 200, 200, &all, 1);
    B.Present(w, px.data(), 200, 200, 200, &all, 0);
    // Still measured from before the resize case: neither ignored call has added to its 18000
    // pixels.
    EXPECT_EQ(B.UploadedPixels() - before, 150u * 120u);
}

TEST_F(SdlBackendTest, ForeignWindowsAreFoundSizedAndParentedOnlyWhenTheyExist) {
    const ForeignWindow f = MakeForeignWindow("Display Properties", 152, 112);
    ASSERT_NE(f, 0u);

    int32_t w = 0, h = 0;
    EXPECT_TRUE(B.ForeignClientSize(f, w, h));
    EXPECT_EQ(w, 152);
    EXPECT_EQ(h, 112);
    // The last value does not fit into the 32 bits of an X window ID and must be refused, not cut
    // down to some other ID.
    for (ForeignWindow bad : {ForeignWindow(0), ForeignWindow(1), ForeignWindow(0x7FFFFFF),
                              ForeignWindow(0x1FFFFFFFFull)})
        EXPECT_FALSE(B.ForeignClientSize(bad, w, h)) << bad;

    EXPECT_EQ(B.FindForeignWindow(u"Display Properties"), f);
    EXPECT_EQ(B.FindForeignWindow(u"Screen Saver Settings"), 0u);
    EXPECT_TRUE(B.EnableForeignWindow(f, false));
    EXPECT_TRUE(B.RaiseForeignWindow(f));
    EXPECT_FALSE(B.RaiseForeignWindow(0x7FFFFFF));

    // Our own windows are not foreign, whatever their caption.
    NativeWindowSpec own = Spec(NativeStyle::Framed);
    // The caption searched for in vain above. Finding nothing again shows that the backend passes
    // over its own windows.
    own.Caption = u"Screen Saver Settings";
    const NativeWindow mine = B.CreateWindow(own);
    B.ShowWindow(mine, true);
    EXPECT_EQ(B.FindForeignWindow(u"Screen Saver Settings"), 0u);

    // The two refused calls come first, so the third also shows that a failed attempt leaves the
    // window fit for reparenting.
    EXPECT_FALSE(B.Reparent(mine, 0x7FFFFFF, 152, 112));
    EXPECT_FALSE(B.Reparent(mine + 1000, f, 152, 112));
    ASSERT_TRUE(B.Reparent(mine, f, 152, 112));
    EXPECT_EQ(ForeignChildCount(f), 1);
    // Destroying our window also takes it out of the foreign parent, which itself stays.
    B.DestroyWindow(mine);
    EXPECT_EQ(ForeignChildCount(f), 0);
    DestroyForeignWindow(f);
}

TEST_F(SdlBackendTest, AChildWhoseParentGoesAsksToCloseAndIsLeftAlone) {
    const ForeignWindow f = MakeForeignWindow("preview", 152, 112);
    const NativeWindow w = B.CreateWindow(Spec(NativeStyle::Borderless, 152, 112));
    ASSERT_TRUE(B.Reparent(w, f, 152, 112));
    B.ShowWindow(w, true);
    Drain();
    // The X server destroys the children of a window along with it, so our X window is gone while
    // the backend still keeps its handle.
    DestroyForeignWindow(f);
    BackendEvent e;
    bool closed = false;
    // Passes over other events and gives up after a second without one.
    while (!closed && B.WaitEvent(e, 1000))
        closed = e.Kind == EventKind::CloseRequest && e.Window == w;
    EXPECT_TRUE(closed);
    // Whatever the layer still does with the window passes quietly.
    std::vector<uint32_t> px(152 * 112, 0xFFFFFF);
    const TRect all{0, 0, 152, 112};
    const uint64_t before = B.UploadedPixels();
    B.Present(w, px.data(), 152, 112, 152, &all, 1);
    // Nothing is uploaded to a window that no longer exists.
    EXPECT_EQ(B.UploadedPixels(), before);
    B.SetCaption(w, u"still here");
    B.SetBounds(w, TRect{0, 0, 10, 10});
    B.ShowWindow(w, false);
    B.DestroyWindow(w);
    // Neither the calls above nor the final destruction may leave an event behind, such as a
    // second request to close.
    EXPECT_FALSE(B.WaitEvent(e, 50));
}

TEST_F(SdlBackendTest, UiTextIsBlendedInItsColourInsideTheClipOnly) {
    const int32_t W = 200, H = 100;
    std::vector<uint32_t> px(W * H, 0);
    // Without a buffer nothing is drawn and only the text's size is returned, so a box can be
    // measured before it is made.
    const TPoint one = B.DrawUiText(nullptr, 0, 0, 0, TRect{}, 0, 0, u"OK", 16, 0);
    // The clip covers the left half of the buffer. The returned size is that of the whole text in
    // two lines.
    const TPoint two =
        B.DrawUiText(px.data(), W, H, W, TRect{0, 0, W / 2, H}, 4, 4, u"OK\nCancel", 16, 0xFF0000);
    EXPECT_GT(one.X, 0);
    EXPECT_GE(one.Y, 16);
    EXPECT_GT(two.X, one.X); // the longer line sets the width
    EXPECT_EQ(two.Y, 2 * one.Y);
    int32_t lit = 0;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const uint32_t p = px[y * W + x];
            if (p == 0)
                continue;
            ++lit;
            EXPECT_LT(x, W / 2) << "outside the clip";
            // The buffer starts black and the text is pure red, so blended edge pixels are darker
            // reds and the green and blue bits stay 0.
            EXPECT_EQ(p & 0x00FFFF, 0u) << "not the text's colour";
        }
    // Makes sure that text was drawn at all; on an empty buffer the checks in the loop would pass
    // unseen.
    EXPECT_GT(lit, 20);
    // A buffer smaller than the clip is not overrun (the sanitizer build watches).
    std::vector<uint32_t> small(10 * 10, 0);
    // Both the clip and the starting point lie partly outside the 10 x 10 buffer, so the drawing
    // has to be cut at the buffer's own edges too.
    B.DrawUiText(small.data(), 10, 10, 10, TRect{-50, -50, 500, 500}, -3, -3, u"Wide text", 24,
                 0xFFFFFF);
}

TEST_F(SdlBackendTest, FullScreenCoversTheDisplayAndABoxOpensAboveIt) {
    NativeWindowSpec fs = Spec(NativeStyle::FullScreenOnTop);
    fs.Bounds = TRect{5, 5, 50, 50}; // ignored: the primary display's bounds count
    const NativeWindow w = B.CreateWindow(fs);
    B.ShowWindow(w, true);
    SDL_Window* sw = SDL_GetWindowFromID(static_cast<Uint32>(w));
    ASSERT_NE(sw, nullptr);
    int x = -1, y = -1, wd = 0, ht = 0;
    SDL_GetWindowPosition(sw, &x, &y);
    SDL_GetWindowSize(sw, &wd, &ht);
    EXPECT_EQ((TPoint{x, y}), (TPoint{0, 0}));
    // The size of the virtual display these tests run on, not that of the bounds given above.
    EXPECT_EQ((TPoint{wd, ht}), (TPoint{1024, 768}));
    const Uint32 flags = SDL_GetWindowFlags(sw);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_ALWAYS_ON_TOP);

    // A framed window made while the full-screen one exists is put on top as well; otherwise it
    // would open hidden behind it.
    const NativeWindow box = B.CreateWindow(Spec(NativeStyle::Framed));
    EXPECT_TRUE(SDL_GetWindowFlags(SDL_GetWindowFromID(static_cast<Uint32>(box))) &
                SDL_WINDOW_ALWAYS_ON_TOP);
    B.DestroyWindow(box);
    B.DestroyWindow(w);
    // Without a full-screen window a box is an ordinary window.
    const NativeWindow plain = B.CreateWindow(Spec(NativeStyle::Framed));
    EXPECT_FALSE(SDL_GetWindowFlags(SDL_GetWindowFromID(static_cast<Uint32>(plain))) &
                 SDL_WINDOW_ALWAYS_ON_TOP);
}

TEST_F(SdlBackendTest, ScreenIsThePrimaryDisplay) {
    EXPECT_EQ(B.ScreenSize(), (TPoint{1024, 768}));
    const TPoint m = B.MousePosition();
    EXPECT_GE(m.X, 0);
    EXPECT_LT(m.X, 1024);
    const uint64_t t0 = B.NowNs();
    // The clock must have moved on between two calls in a row, which calls for a resolution finer
    // than milliseconds.
    EXPECT_GT(B.NowNs(), t0);
    const BackendLocalTime lt = B.LocalTime();
    EXPECT_GE(lt.Year, 2020);
    EXPECT_GE(lt.DayOfWeek, 0);
    EXPECT_LE(lt.DayOfWeek, 6);
}

// A child process with the backend and a shown window, whose connection to the display then
// breaks as when the server dies; WriteFirst: it sends a request before it waits. Answers how
// the child ended: its exit status, 128 + the signal that ended it, or -1: still running 5 s on.
int LoseTheDisplay(bool WriteFirst) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Installed as the program installs it: a way out through exit would destroy it.
        SetBackend(std::make_unique<SdlBackend>());
        IBackend& b = Backend();
        const NativeWindow w = b.CreateWindow(Spec(NativeStyle::Framed));
        b.ShowWindow(w, true);
        const int socket = SdlConnectionSocket(static_cast<unsigned int>(w));
        if (socket < 0)
            _exit(3);
        shutdown(socket, SHUT_RDWR);
        // A request on its way, or a wait that reads the display.
        if (WriteFirst)
            b.SetCaption(w, u"gone");
        BackendEvent e;
        b.WaitEvent(e, 5000);
        _exit(4);
    }
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(SdlBackendLost, ALostDisplayEndsTheProcessAtOnceWithStatus1) {
    EXPECT_EQ(LoseTheDisplay(false), 1);
    // A request still on its way to the lost server changes nothing.
    EXPECT_EQ(LoseTheDisplay(true), 1);
}

} // namespace
