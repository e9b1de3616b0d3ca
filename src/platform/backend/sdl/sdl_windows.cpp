// Native windows and presenting framebuffer rectangles through the window surface.
// Includes SDL, Xlib (for the window's id) and the standard library.
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/system/Text.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

namespace {

// The Motif window-manager hints that the managers read for a window's functions and frame.
constexpr long MwmFunctions = 1, MwmDecorations = 2;
constexpr long MwmFuncMove = 4, MwmFuncMinimize = 8, MwmFuncClose = 32;
constexpr long MwmDecorBorder = 2, MwmDecorTitle = 8, MwmDecorMenu = 16, MwmDecorMinimize = 32;

// A framed window keeps its size: SDL, making it not resizable, gives it a minimum size equal
// to its maximum, but its own Motif hints ask for every decoration, the maximize button among
// them. These say what a fixed dialog offers: moving, minimizing and closing.
void HintFixedDialog(Display* D, ::Window W) {
    const Atom hints = XInternAtom(D, "_MOTIF_WM_HINTS", False);
    const long value[5] = {MwmFunctions | MwmDecorations,
                           MwmFuncMove | MwmFuncMinimize | MwmFuncClose,
                           MwmDecorBorder | MwmDecorTitle | MwmDecorMenu | MwmDecorMinimize, 0, 0};
    XChangeProperty(D, W, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 5);
}

} // namespace

SdlBackend::WindowRecord* SdlBackend::Find(NativeWindow W) {
    auto it = Windows.find(W);
    return it == Windows.end() ? nullptr : &it->second;
}

NativeWindow SdlBackend::CreateWindow(const NativeWindowSpec& Spec) {
    if (!OkFlag)
        return 0;
    // Every window starts hidden; the layer shows it when the form becomes visible.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x = Spec.Bounds.Left, y = Spec.Bounds.Top;
    int w = std::max(1, Spec.Bounds.Right - Spec.Bounds.Left);
    int h = std::max(1, Spec.Bounds.Bottom - Spec.Bounds.Top);
    switch (Spec.Style) {
    case NativeStyle::Hidden:
        flags |= SDL_WINDOW_SKIP_TASKBAR;
        break;
    case NativeStyle::Framed:
        // A box raised over the full-screen saver must not open behind it.
        for (const auto& [id, rec] : Windows)
            if (rec.Style == NativeStyle::FullScreenOnTop)
                flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        break;
    case NativeStyle::FullScreenOnTop: {
        SDL_Rect screen{0, 0, 1, 1};
        SDL_GetDisplayBounds(0, &screen);
        x = screen.x;
        y = screen.y;
        w = std::max(1, screen.w);
        h = std::max(1, screen.h);
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
        break;
    }
    case NativeStyle::Borderless:
        flags |= SDL_WINDOW_BORDERLESS;
        break;
    case NativeStyle::Tooltip:
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR |
                 SDL_WINDOW_ALWAYS_ON_TOP;
        break;
    }
    if (Spec.Centred && Spec.Style != NativeStyle::FullScreenOnTop)
        x = y = SDL_WINDOWPOS_CENTERED_DISPLAY(0);
    SDL_Window* sw = SDL_CreateWindow(ToUtf8(Spec.Caption).c_str(), x, y, w, h, flags);
    if (!sw)
        return 0;
    WindowRecord rec;
    rec.Sdl = sw;
    rec.Style = Spec.Style;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sw, &info) && info.subsystem == SDL_SYSWM_X11) {
        rec.X11 = info.info.x11.window;
        SdlDisplay = info.info.x11.display;
        DisplayFd = XConnectionNumber(SdlDisplay);
        if (Spec.Style == NativeStyle::Framed)
            HintFixedDialog(SdlDisplay, rec.X11);
    }
    const NativeWindow id = SDL_GetWindowID(sw);
    Windows[id] = rec;
    return id;
}

void SdlBackend::DestroyWindow(NativeWindow W) {
    WindowRecord* rec = Find(W);
    if (!rec)
        return;
    ReleaseSdlWindow(*rec);
    Windows.erase(W);
    // Events already taken from SDL must not name a window that is gone.
    std::erase_if(Pending, [W](const BackendEvent& e) { return e.Window == W; });
}

void SdlBackend::SetBounds(NativeWindow W, const TRect& ScreenBounds) {
    WindowRecord* rec = Find(W);
    if (!rec || rec->Gone)
        return;
    const int w = std::max(1, ScreenBounds.Right - ScreenBounds.Left);
    const int h = std::max(1, ScreenBounds.Bottom - ScreenBounds.Top);
    // A preview child stays at the parent's top-left corner; only its size follows.
    if (!rec->Reparented)
        SDL_SetWindowPosition(rec->Sdl, ScreenBounds.Left, ScreenBounds.Top);
    SDL_SetWindowSize(rec->Sdl, w, h);
}

void SdlBackend::ShowWindow(NativeWindow W, bool Visible) {
    WindowRecord* rec = Find(W);
    // Showing a window that X11 no longer has would wait for a map that never comes.
    if (!rec || rec->Gone)
        return;
    if (Visible) {
        // Without a window manager SDL hands the keyboard to every window it shows, a hint too,
        // and X11 drops it to nobody when the hint goes: the keys stay where they were. Only
        // one of our own windows gets it back (X11 refuses a window that is gone or unmapped).
        // Which of ours has the keyboard (0 when none does):
        const auto keyboardOwner = [this]() -> NativeWindow {
            ::Window focus = 0;
            int revert = 0;
            if (!SdlDisplay)
                return 0;
            XGetInputFocus(SdlDisplay, &focus, &revert);
            for (const auto& [id, r] : Windows)
                if (r.X11 != 0 && r.X11 == focus)
                    return id;
            return 0;
        };
        const NativeWindow keyboard = rec->Style == NativeStyle::Tooltip ? keyboardOwner() : 0;
        SDL_ShowWindow(rec->Sdl);
        // The saver's keys and mouse must come to it, not to what was in front before.
        if (rec->Style == NativeStyle::FullScreenOnTop ||
            (SDL_GetWindowFlags(rec->Sdl) & SDL_WINDOW_ALWAYS_ON_TOP))
            SDL_RaiseWindow(rec->Sdl);
        if (keyboard != 0 && keyboardOwner() == W)
            if (const WindowRecord* back = Find(keyboard); back && !back->Gone) {
                XSetInputFocus(SdlDisplay, back->X11, RevertToParent, CurrentTime);
                XFlush(SdlDisplay);
            }
    } else
        SDL_HideWindow(rec->Sdl);
}

void SdlBackend::SetCaption(NativeWindow W, const String& Caption) {
    if (WindowRecord* rec = Find(W))
        SDL_SetWindowTitle(rec->Sdl, ToUtf8(Caption).c_str());
}

void SdlBackend::Present(NativeWindow W, const uint32_t* Pixels, int32_t Width, int32_t Height,
                         int32_t Stride, const TRect* Rects, int32_t RectCount) {
    WindowRecord* rec = Find(W);
    if (!rec || rec->Gone || !Pixels || RectCount <= 0)
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(rec->Sdl);
    if (!surface)
        return;
    // The layer's framebuffer and the window can differ in size for a moment (a resize on
    // its way): only the part both have is sent.
    const TRect bounds{0, 0, std::min(Width, surface->w), std::min(Height, surface->h)};
    Sent.clear();
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    const bool sameFormat = surface->format->format == SDL_PIXELFORMAT_RGB888;
    for (int32_t i = 0; i < RectCount; ++i) {
        TRect r;
        if (!IntersectRect(r, Rects[i], bounds))
            continue;
        const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
        const uint32_t* src = Pixels + static_cast<size_t>(r.Top) * Stride + r.Left;
        auto* dst = static_cast<uint8_t*>(surface->pixels) +
                    static_cast<size_t>(r.Top) * surface->pitch +
                    static_cast<size_t>(r.Left) * surface->format->BytesPerPixel;
        if (sameFormat) {
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(dst + static_cast<size_t>(y) * surface->pitch,
                            src + static_cast<size_t>(y) * Stride, static_cast<size_t>(w) * 4);
        } else {
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, src, Stride * 4,
                              surface->format->format, dst, surface->pitch);
        }
        Sent.push_back(SDL_Rect{r.Left, r.Top, w, h});
        Uploaded += static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (!Sent.empty())
        SDL_UpdateWindowSurfaceRects(rec->Sdl, Sent.data(), static_cast<int>(Sent.size()));
}
