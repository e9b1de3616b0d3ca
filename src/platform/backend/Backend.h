// The one seam between the platform layer and a real or test display: native windows,
// presenting RGB rectangles, input events with a timeout, the screen, the mouse, the cursor,
// foreign windows of the display (preview parent, system settings dialog), text for the
// layer's own boxes, the time sources and MIDI audio. Two implementations exist: backend/sdl (the
// real program) and backend/headless (tests). Nothing above backend/ includes SDL or Xlib.
//
// Threads: every call runs on the main thread except Wake(), NowNs() and LocalTime(), which
// any thread may call. Memory: pixel and text arguments are borrowed for the call only.
// Absent features answer as documented per call, never by throwing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/system/Types.h"

// A native window of this process (0 = none).
using NativeWindow = uintptr_t;
// A window of the display that is not ours, by its display id (0 = none).
using ForeignWindow = uintptr_t;

enum class NativeStyle {
    Hidden,          // never shown: the application's hidden window
    Framed,          // a window of fixed size with a frame (dialog-style forms, message boxes)
    FullScreenOnTop, // borderless, the size of the primary display, kept on top
    Borderless,      // no frame, at the given bounds (a form made a preview child)
    Tooltip,         // no frame, kept on top, not in the task bar: a hint
};

struct NativeWindowSpec {
    NativeStyle Style = NativeStyle::Framed;
    TRect Bounds;         // screen coordinates of the client area
    bool Centred = false; // centre on the primary display, ignoring Bounds' position
    String Caption;
};

enum class EventKind {
    None,
    KeyDown, // Key: the layer's virtual key code (VK_*), Shift: shift state bits
    KeyUp,
    Char,      // Key: a UTF-16 code unit typed
    MouseMove, // X, Y: client coordinates of Window
    MouseDown, // Button: 0 left, 1 right, 2 middle
    MouseUp,
    MouseWheel,   // WheelDelta: +120 per notch away from the user
    Activate,     // the window gained the input focus
    Deactivate,   // the window lost it
    Expose,       // the window's contents were lost: X, Y, W, H give the area
    CloseRequest, // the frame's close button
    Wake,         // Wake() was called
};

struct BackendEvent {
    EventKind Kind = EventKind::None;
    NativeWindow Window = 0;
    int32_t X = 0, Y = 0, W = 0, H = 0;
    int32_t Key = 0;
    int32_t Button = 0;
    int32_t WheelDelta = 0;
    uint32_t Shift = 0;  // bit 0 shift, bit 1 control, bit 2 alt
    bool Repeat = false; // KeyDown: the keyboard's auto-repeat of a key held down
};

struct BackendLocalTime {
    int32_t Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    int32_t DayOfWeek = 6; // 0 Sunday .. 6 Saturday
};

// A MIDI song loaded by the audio side (0 = none).
using AudioSong = uintptr_t;

// MIDI songs through a synthesizer: one song sounds at a time. Every call runs on the main
// thread; only the end-of-song action runs on the audio thread. Absent audio answers false
// and 0 everywhere.
class IAudio {
public:
    virtual ~IAudio() = default;
    // True when the output device is open (it opens on the first call) and MIDI files can be
    // synthesized: the decoder and its sound font are there.
    virtual bool MidiAvailable() = 0;
    // Loads a MIDI file by its native path; 0 when there is no device or the decoder refuses
    // the file.
    virtual AudioSong LoadSong(const std::string& NativePath) = 0;
    // Stops the song when it sounds, then frees it.
    virtual void FreeSong(AudioSong Song) = 0;
    // Starts Song from its beginning, in place of any other. OnEnd runs once, on the audio
    // thread, when it comes to its end: with true when it sounded, false when it ended without
    // a note (the decoder refused it as it began to read it). Never for a song stopped, freed
    // or replaced, and never after the call that stopped it returned. False when it cannot
    // start.
    virtual bool PlaySong(AudioSong Song, std::function<void(bool Sounded)> OnEnd) = 0;
    virtual void StopSong() = 0;
    // Song was started and has not yet ended or been stopped.
    virtual bool SongPlaying(AudioSong Song) = 0;
};

// The answer of a machine without sound.
class TNoAudio final : public IAudio {
public:
    bool MidiAvailable() override { return false; }
    AudioSong LoadSong(const std::string&) override { return 0; }
    void FreeSong(AudioSong) override {}
    bool PlaySong(AudioSong, std::function<void(bool)>) override { return false; }
    void StopSong() override {}
    bool SongPlaying(AudioSong) override { return false; }
};

class IBackend {
public:
    virtual ~IBackend() = default;

    // Windows. CreateWindow answers 0 when no window can be made.
    virtual NativeWindow CreateWindow(const NativeWindowSpec& Spec) = 0;
    virtual void DestroyWindow(NativeWindow W) = 0;
    virtual void SetBounds(NativeWindow W, const TRect& ScreenBounds) = 0;
    virtual void ShowWindow(NativeWindow W, bool Visible) = 0;
    virtual void SetCaption(NativeWindow W, const String& Caption) = 0;
    // Makes W a child of the foreign window at (0, 0) with the given size; false when the
    // parent does not exist.
    virtual bool Reparent(NativeWindow W, ForeignWindow Parent, int32_t Width, int32_t Height) = 0;

    // Presents rectangles (client coordinates, already clipped to the framebuffer) of a
    // framebuffer of 0x00RRGGBB pixels, Stride pixels per row. Only these rectangles are sent.
    virtual void Present(NativeWindow W, const uint32_t* Pixels, int32_t Width, int32_t Height,
                         int32_t Stride, const TRect* Rects, int32_t RectCount) = 0;

    // Waits up to TimeoutMs (-1: no limit, 0: poll) for one event; false on time-out.
    virtual bool WaitEvent(BackendEvent& Event, int32_t TimeoutMs) = 0;
    // Makes a waiting WaitEvent return a Wake event; any thread.
    virtual void Wake() = 0;

    // The screen and the mouse.
    virtual TPoint ScreenSize() = 0;
    virtual TPoint MousePosition() = 0; // screen coordinates
    virtual void SetCursorVisible(bool Visible) = 0;

    // Foreign windows: found by exact caption among the display's top-level windows (0 when
    // none); size of the client area (false when it does not exist); enabling and raising.
    virtual ForeignWindow FindForeignWindow(const String& Caption) = 0;
    virtual bool ForeignClientSize(ForeignWindow F, int32_t& Width, int32_t& Height) = 0;
    virtual bool EnableForeignWindow(ForeignWindow F, bool Enable) = 0;
    virtual bool RaiseForeignWindow(ForeignWindow F) = 0;

    // Draws Text (lines split at "\n") into a framebuffer with the layer's UI font, pixel
    // height Size, colour 0x00RRGGBB, clipped to Clip. Answers the text's extent in pixels;
    // a backend without fonts draws nothing and answers an estimate.
    virtual TPoint DrawUiText(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride,
                              const TRect& Clip, int32_t X, int32_t Y, const String& Text,
                              int32_t Size, uint32_t Colour) = 0;

    // Time: a monotonic nanosecond count and the local date and time; any thread.
    virtual uint64_t NowNs() = 0;
    virtual BackendLocalTime LocalTime() = 0;

    // MIDI audio: the real synthesizer, or TNoAudio where there is none.
    virtual IAudio& Audio() = 0;
};

// The backend chosen at start-up. SetBackend takes ownership; Backend() without one set
// installs the headless backend.
IBackend& Backend();
void SetBackend(std::unique_ptr<IBackend> B);
