// Opening and closing the display, the screen, the mouse, the cursor and the time sources.
// Includes SDL, Xlib (to close and sync the connections at the end), POSIX and the standard
// library.
#include "platform/backend/sdl/SdlBackend.h"

#include <X11/Xlib.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Why no display answered: the ones the environment named did not, or none was named.
std::string NoDisplayText() {
    static const char* const Names[][2] = {{"DISPLAY", "X11"}, {"WAYLAND_DISPLAY", "Wayland"}};
    std::string named;
    for (const auto& [variable, kind] : Names)
        if (const char* value = std::getenv(variable); value && *value)
            named += std::string(named.empty() ? "the " : " and the ") + kind + " display \"" +
                     value + "\"";
    if (named.empty())
        return "cannot open the display: no X11 or Wayland display (is DISPLAY set?)";
    return "cannot open the display: " + named + " did not answer";
}

} // namespace

SdlBackend::SdlBackend() {
    // The layer catches the termination signals itself (Signals.h): SDL would turn them into
    // a quit event that no window of the layer asks for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A texture framebuffer goes through a renderer, which recreates the X11 window and so
    // loses a preview parenting; the plain window surface keeps the window it was given.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL would otherwise keep resetting the display's own saver, waking up to do so.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ErrorText = std::string("cannot open the display: ") + SDL_GetError();
        return;
    }
    // Without a display SDL falls back to drawing nowhere; a saver nobody can see or close is
    // a failure to start, unless someone asked for that driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        ErrorText = NoDisplayText();
        SDL_Quit();
        return;
    }
    WakeEventType = SDL_RegisterEvents(1);
    WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (WakeFd < 0) {
        ErrorText = "cannot make the wake-up descriptor";
        return;
    }
    // The raw X11 events tell when a preview parent takes our window down with it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    GuardErrors();
    EndOnLostDisplay();
    TtfOk = TTF_Init() == 0;
    OkFlag = true;
}

SdlBackend::~SdlBackend() {
    AudioSide.reset();
    for (auto& [id, font] : Fonts)
        TTF_CloseFont(font);
    Fonts.clear();
    if (TtfOk)
        TTF_Quit();
    for (auto& [id, rec] : Windows)
        ReleaseSdlWindow(rec);
    Windows.clear();
    if (ForeignDisplay)
        XCloseDisplay(ForeignDisplay);
    if (WakeFd >= 0)
        close(WakeFd);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // Errors about windows a foreign parent took along are still on their way.
        if (SdlDisplay)
            XSync(SdlDisplay, False);
        UnguardErrors();
        SDL_Quit();
    }
}

TPoint SdlBackend::ScreenSize() {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(0, &r) != 0)
        return TPoint{0, 0};
    return TPoint{r.w, r.h};
}

TPoint SdlBackend::MousePosition() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return TPoint{x, y};
}

void SdlBackend::SetCursorVisible(bool Visible) {
    SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE);
}

uint64_t SdlBackend::NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

BackendLocalTime SdlBackend::LocalTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    localtime_r(&ts.tv_sec, &t);
    BackendLocalTime r;
    r.Year = t.tm_year + 1900;
    r.Month = t.tm_mon + 1;
    r.Day = t.tm_mday;
    r.Hour = t.tm_hour;
    r.Minute = t.tm_min;
    r.Second = t.tm_sec;
    r.Millisecond = static_cast<int32_t>(ts.tv_nsec / 1000000);
    r.DayOfWeek = t.tm_wday;
    return r;
}

IAudio& SdlBackend::Audio() {
    if (!AudioSide)
        AudioSide = MakeSdlAudio();
    return *AudioSide;
}
