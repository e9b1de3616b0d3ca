// The test backend: windows are records whose presented pixels tests read, input is injected,
// the clock is virtual and moves only when a test advances it or the loop waits, foreign
// windows are made up by tests. Includes only Backend.h and the standard library.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/backend/Backend.h"

class THeadlessBackend : public IBackend {
public:
    struct Window {
        NativeWindowSpec Spec;
        TRect Bounds;
        String Caption;
        bool Visible = false;
        bool Destroyed = false;
        ForeignWindow Parent = 0;
        int32_t Width = 0, Height = 0;
        std::vector<uint32_t> Screen; // what the presents put on the display
        int32_t PresentCount = 0;
    };
    struct Foreign {
        String Caption;
        int32_t Width = 0, Height = 0;
        bool Enabled = true;
        int32_t RaiseCount = 0;
    };

    THeadlessBackend();

    // IBackend
    NativeWindow CreateWindow(const NativeWindowSpec& Spec) override;
    void DestroyWindow(NativeWindow W) override;
    void SetBounds(NativeWindow W, const TRect& ScreenBounds) override;
    void ShowWindow(NativeWindow W, bool Visible) override;
    void SetCaption(NativeWindow W, const String& Caption) override;
    bool Reparent(NativeWindow W, ForeignWindow Parent, int32_t Width, int32_t Height) override;
    void Present(NativeWindow W, const uint32_t* Pixels, int32_t Width, int32_t Height,
                 int32_t Stride, const TRect* Rects, int32_t RectCount) override;
    bool WaitEvent(BackendEvent& Event, int32_t TimeoutMs) override;
    void Wake() override;
    TPoint ScreenSize() override { return FScreen; }
    TPoint MousePosition() override { return FMouse; }
    void SetCursorVisible(bool Visible) override { CursorVisible = Visible; }
    ForeignWindow FindForeignWindow(const String& Caption) override;
    bool ForeignClientSize(ForeignWindow F, int32_t& Width, int32_t& Height) override;
    bool EnableForeignWindow(ForeignWindow F, bool Enable) override;
    bool RaiseForeignWindow(ForeignWindow F) override;
    TPoint DrawUiText(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride,
                      const TRect& Clip, int32_t X, int32_t Y, const String& Text, int32_t Size,
                      uint32_t Colour) override;
    uint64_t NowNs() override { return FNowNs.load(); }
    BackendLocalTime LocalTime() override;
    IAudio& Audio() override { return FAudio ? *FAudio : FNoAudio; }

    // The test's side.
    // Gives the backend a sound device (nullptr: none again, the default).
    void SetAudio(std::unique_ptr<IAudio> A) { FAudio = std::move(A); }
    void SetScreenSize(int32_t W, int32_t H) { FScreen = {W, H}; }
    void SetMousePosition(int32_t X, int32_t Y) { FMouse = {X, Y}; }
    // Moves the virtual clock on and wakes whoever sleeps on it.
    void AdvanceMs(uint64_t Ms);
    uint64_t NowMs() const { return FNowNs.load() / 1000000ull; }
    // Local time reads Start plus the virtual time passed since this call.
    void SetLocalTime(const BackendLocalTime& Start);
    void Inject(const BackendEvent& E);
    // A key pressed and released.
    void KeyDown(NativeWindow W, int32_t Key, uint32_t Shift = 0);
    // One key event: down (Repeat: the keyboard's auto-repeat while it is held) or up.
    void KeyEvent(NativeWindow W, int32_t Key, bool Down, bool Repeat = false, uint32_t Shift = 0);
    void MouseMove(NativeWindow W, int32_t X, int32_t Y, uint32_t Shift = 0);
    void MouseButton(NativeWindow W, int32_t Button, bool Down, int32_t X, int32_t Y);
    void Wheel(NativeWindow W, int32_t Delta, int32_t X, int32_t Y);
    // Runs Action once the loop, waiting, lets the virtual clock reach AtMs.
    void At(uint64_t AtMs, std::function<void()> Action);
    // Presses Key in the newest visible window (a box of the layer, while one is up) once the
    // clock reaches AtMs: the way a test answers a message box.
    void KeyToNewestAt(uint64_t AtMs, int32_t Key);
    // Whether the layer drew exactly this text (message boxes record their text so): in one
    // piece, or in pieces drawn one after another, as a box wraps it, each break a space or a
    // line break of Text.
    bool TextDrawn(const String& Text) const;
    // How long (real milliseconds) a wait without limit and without a script may block for a
    // wake-up from another thread before it counts as a hang.
    int32_t StallLimitMs = 5000;

    ForeignWindow AddForeignWindow(const String& Caption, int32_t Width, int32_t Height);
    const Foreign* FindForeign(ForeignWindow F) const;
    const Window* Find(NativeWindow W) const;
    // The newest window still alive whose caption is Caption (0 when none).
    NativeWindow WindowByCaption(const String& Caption) const;
    NativeWindow NewestWindow() const;
    const std::map<NativeWindow, Window>& Windows() const { return FWindows; }
    // Pixel (0x00RRGGBB) as last presented.
    uint32_t ScreenPixel(NativeWindow W, int32_t X, int32_t Y) const;

    bool CursorVisible = true;
    std::vector<String> DrawnTexts;   // every text the layer drew, in order
    std::vector<TPoint> DrawnTextsAt; // where each of them went in its framebuffer
    // Called after every present with the window as it is then: a test sees each picture that
    // reached the display, not only the last.
    std::function<void(NativeWindow, const Window&)> OnPresent;

private:
    std::map<NativeWindow, Window> FWindows;
    std::map<ForeignWindow, Foreign> FForeign;
    NativeWindow FNextWindow = 1;
    ForeignWindow FNextForeign = 0x3A00001;
    TPoint FScreen{1024, 768};
    TPoint FMouse{0, 0};
    std::atomic<uint64_t> FNowNs{1000ull * 1000000ull};
    uint64_t FLocalBaseNs = 0;
    BackendLocalTime FLocalStart;

    TNoAudio FNoAudio;
    std::unique_ptr<IAudio> FAudio;

    std::mutex FLock;
    std::condition_variable FSignal;
    std::deque<BackendEvent> FEvents;
    std::multimap<uint64_t, std::function<void()>> FScript;
};

// The installed backend as the headless one; installs a fresh one when another is current.
THeadlessBackend& Headless();
// Installs a fresh headless backend and answers it.
THeadlessBackend& ResetHeadless();
