// The real backend: native windows, input and presenting on an X11 display through SDL2,
// text through SDL2_ttf, foreign windows through Xlib. Only backend/sdl and its tests include
// this header; the rest of the program sees IBackend.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlAudio.h"

// Xlib stays out of this header: its macros (None, Status, ...) clash with the layer's names.
struct _XDisplay;

class SdlBackend final : public IBackend {
public:
    // Opens the display; on failure Error says why and the object is unusable.
    SdlBackend();
    ~SdlBackend() override;
    bool Ok() const { return OkFlag; }
    const std::string& Error() const { return ErrorText; }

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
    TPoint ScreenSize() override;
    TPoint MousePosition() override;
    void SetCursorVisible(bool Visible) override;
    ForeignWindow FindForeignWindow(const String& Caption) override;
    bool ForeignClientSize(ForeignWindow F, int32_t& Width, int32_t& Height) override;
    bool EnableForeignWindow(ForeignWindow F, bool Enable) override;
    bool RaiseForeignWindow(ForeignWindow F) override;
    TPoint DrawUiText(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride,
                      const TRect& Clip, int32_t X, int32_t Y, const String& Text, int32_t Size,
                      uint32_t Colour) override;
    uint64_t NowNs() override;
    BackendLocalTime LocalTime() override;
    IAudio& Audio() override;

    // Pixels handed to the display by Present since start-up (what the tests count).
    uint64_t UploadedPixels() const { return Uploaded; }
    // The X11 id of one of our windows (0 when unknown), for tests that drive the display.
    unsigned long X11Window(NativeWindow W) {
        const WindowRecord* rec = Find(W);
        return rec ? rec->X11 : 0;
    }

private:
    struct WindowRecord {
        SDL_Window* Sdl = nullptr;
        NativeStyle Style = NativeStyle::Framed;
        unsigned long X11 = 0;   // its X11 id, 0 when SDL runs on another video driver
        bool Reparented = false; // a child of a foreign window: bounds are the parent's
        bool Gone = false;       // destroyed with its foreign parent: nothing is sent to it
    };

    WindowRecord* Find(NativeWindow W);
    bool Translate(const SDL_Event& E, BackendEvent& Out);
    void TranslateText(const char* Utf8, NativeWindow W);
    bool TranslateNative(const SDL_Event& E, BackendEvent& Out);
    void ReleaseSdlWindow(WindowRecord& Rec);
    void GuardErrors();
    void UnguardErrors();
    // A lost connection to the display ends the process at once (status 1).
    static void EndOnLostDisplay();
    bool WaitNative(int32_t TimeoutMs);
    _XDisplay* Foreign(); // our own connection for windows that are not ours
    TTF_Font* UiFont(int32_t Size);

    bool OkFlag = false;
    std::string ErrorText;
    std::map<NativeWindow, WindowRecord> Windows;
    std::deque<BackendEvent> Pending; // translated but not yet handed out
    _XDisplay* SdlDisplay = nullptr;  // SDL's own connection, known once a window exists
    int DisplayFd = -1;               // its socket, which the wait polls
    _XDisplay* ForeignDisplay = nullptr;
    int WakeFd = -1;
    uint32_t WakeEventType = 0;
    bool TtfOk = false;
    std::string FontPath;
    std::map<int32_t, TTF_Font*> Fonts;
    uint64_t Uploaded = 0;
    std::vector<SDL_Rect> Sent;        // reused by Present
    std::unique_ptr<IAudio> AudioSide; // made on first use, closed before SDL quits
};
