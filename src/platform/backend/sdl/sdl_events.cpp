// Waiting for input without spinning, waking from other threads, and translating SDL's
// events into the layer's (keys become the layer's virtual key codes).
// Includes SDL, POSIX poll and the standard library.
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/system/Text.h"
#include "platform/system/WinTypes.h"

namespace {

// The layer's virtual key codes; those the program does not name keep the values the system's
// code was written against.
int32_t VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return VK_F1 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return 0x61 + (k - SDLK_KP_1);
    static const struct {
        SDL_Keycode Sdl;
        WORD Vk;
    } table[] = {
        {SDLK_BACKSPACE, VK_BACK},  {SDLK_TAB, VK_TAB},        {SDLK_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, VK_RETURN}, {SDLK_LSHIFT, VK_SHIFT},   {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL},  {SDLK_LALT, VK_MENU},
        {SDLK_RALT, VK_MENU},       {SDLK_PAUSE, 0x13},        {SDLK_CAPSLOCK, 0x14},
        {SDLK_ESCAPE, VK_ESCAPE},   {SDLK_SPACE, VK_SPACE},    {SDLK_PAGEUP, 0x21},
        {SDLK_PAGEDOWN, 0x22},      {SDLK_END, 0x23},          {SDLK_HOME, 0x24},
        {SDLK_LEFT, VK_LEFT},       {SDLK_UP, VK_UP},          {SDLK_RIGHT, VK_RIGHT},
        {SDLK_DOWN, VK_DOWN},       {SDLK_PRINTSCREEN, 0x2C},  {SDLK_INSERT, 0x2D},
        {SDLK_DELETE, 0x2E},        {SDLK_LGUI, 0x5B},         {SDLK_RGUI, 0x5C},
        {SDLK_APPLICATION, 0x5D},   {SDLK_KP_0, 0x60},         {SDLK_KP_MULTIPLY, 0x6A},
        {SDLK_KP_PLUS, 0x6B},       {SDLK_KP_MINUS, 0x6D},     {SDLK_KP_PERIOD, 0x6E},
        {SDLK_KP_DIVIDE, 0x6F},     {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
        {SDLK_SEMICOLON, 0xBA},     {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},
        {SDLK_MINUS, 0xBD},         {SDLK_PERIOD, 0xBE},       {SDLK_SLASH, 0xBF},
        {SDLK_BACKQUOTE, 0xC0},     {SDLK_LEFTBRACKET, 0xDB},  {SDLK_BACKSLASH, 0xDC},
        {SDLK_RIGHTBRACKET, 0xDD},  {SDLK_QUOTE, 0xDE},
    };
    for (const auto& e : table)
        if (e.Sdl == k)
            return e.Vk;
    return 0; // still a key press: the saver closes on any key
}

uint32_t ShiftBits(Uint16 mod) {
    uint32_t s = 0;
    if (mod & KMOD_SHIFT)
        s |= 1;
    if (mod & KMOD_CTRL)
        s |= 2;
    if (mod & KMOD_ALT)
        s |= 4;
    return s;
}

int32_t ButtonIndex(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void SdlBackend::TranslateText(const char* Utf8, NativeWindow W) {
    for (char16_t unit : FromUtf8(Utf8)) {
        BackendEvent e;
        e.Kind = EventKind::Char;
        e.Window = W;
        e.Key = unit;
        Pending.push_back(e);
    }
}

// Answers true with Out filled for an event the layer wants; text input goes to Pending.
bool SdlBackend::Translate(const SDL_Event& E, BackendEvent& Out) {
    Out = BackendEvent{};
    switch (E.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Out.Kind = E.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
        Out.Window = E.key.windowID;
        Out.Key = VirtualKey(E.key.keysym.sym);
        Out.Shift = ShiftBits(E.key.keysym.mod);
        Out.Repeat = E.key.repeat != 0;
        break;
    case SDL_TEXTINPUT:
        TranslateText(E.text.text, E.text.windowID);
        return false;
    case SDL_MOUSEMOTION:
        Out.Kind = EventKind::MouseMove;
        Out.Window = E.motion.windowID;
        Out.X = E.motion.x;
        Out.Y = E.motion.y;
        Out.Shift = ShiftBits(SDL_GetModState());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Out.Button = ButtonIndex(E.button.button);
        if (Out.Button < 0)
            return false;
        Out.Kind = E.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
        Out.Window = E.button.windowID;
        Out.X = E.button.x;
        Out.Y = E.button.y;
        Out.Shift = ShiftBits(SDL_GetModState());
        break;
    case SDL_MOUSEWHEEL: {
        int32_t notches = E.wheel.y;
        if (E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            return false;
        Out.Kind = EventKind::MouseWheel;
        Out.Window = E.wheel.windowID;
        Out.X = E.wheel.mouseX;
        Out.Y = E.wheel.mouseY;
        Out.WheelDelta = notches * 120;
        Out.Shift = ShiftBits(SDL_GetModState());
        break;
    }
    case SDL_WINDOWEVENT:
        Out.Window = E.window.windowID;
        switch (E.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Out.Kind = EventKind::Activate;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Out.Kind = EventKind::Deactivate;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Out.Kind = EventKind::CloseRequest;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // X11 does not tell SDL which part was lost: the whole client area is.
            WindowRecord* rec = Find(Out.Window);
            if (!rec)
                return false;
            Out.Kind = EventKind::Expose;
            SDL_GetWindowSize(rec->Sdl, &Out.W, &Out.H);
            break;
        }
        default:
            return false;
        }
        break;
    case SDL_SYSWMEVENT:
        return TranslateNative(E, Out);
    default:
        if (E.type == WakeEventType && WakeEventType != 0) {
            Out.Kind = EventKind::Wake;
            break;
        }
        return false;
    }
    // Events of windows already destroyed are dropped.
    return Out.Window == 0 || Find(Out.Window) != nullptr;
}

void SdlBackend::Wake() {
    if (WakeFd < 0)
        return;
    const uint64_t one = 1;
    // A full counter already means a wake-up is pending, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = write(WakeFd, &one, sizeof one);
}

// Sleeps until the display has something to read, Wake() was called, or the time is up.
// Answers false when it could not wait natively (another video driver than X11).
bool SdlBackend::WaitNative(int32_t TimeoutMs) {
    pollfd fds[2];
    nfds_t n = 0;
    fds[n++] = pollfd{WakeFd, POLLIN, 0};
    if (DisplayFd >= 0)
        fds[n++] = pollfd{DisplayFd, POLLIN, 0};
    else if (!Windows.empty())
        return false;
    poll(fds, n, TimeoutMs);
    return true;
}

bool SdlBackend::WaitEvent(BackendEvent& Event, int32_t TimeoutMs) {
    if (!OkFlag)
        return false;
    const uint64_t start = NowNs();
    for (;;) {
        if (!Pending.empty()) {
            Event = Pending.front();
            Pending.pop_front();
            return true;
        }
        uint64_t count = 0;
        if (read(WakeFd, &count, sizeof count) == sizeof count) {
            Event = BackendEvent{};
            Event.Kind = EventKind::Wake;
            return true;
        }
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            BackendEvent b;
            if (Translate(e, b))
                Pending.push_back(b);
        }
        if (!Pending.empty())
            continue;
        int32_t left = -1;
        if (TimeoutMs >= 0) {
            const uint64_t spent = (NowNs() - start) / 1000000u;
            if (spent >= static_cast<uint64_t>(TimeoutMs))
                return false;
            left = TimeoutMs - static_cast<int32_t>(spent);
        }
        if (!WaitNative(left)) {
            // Without the display's descriptor SDL waits for us, in short slices so that a
            // Wake() from another thread is seen soon.
            const int32_t slice = left < 0 || left > 10 ? 10 : left;
            if (SDL_WaitEventTimeout(nullptr, slice) == 0 && left >= 0 && left <= slice)
                return false;
        }
    }
}
