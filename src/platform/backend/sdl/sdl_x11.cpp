// Windows of the display that are not ours: the preview parent our window moves into, its
// size, and top-level windows found by caption; the X11 error handlers, the end of the process
// when the display is lost among them. The rest of the backend uses Xlib only to close and
// sync its connections at the end and to hint a dialog's window.
// Includes SDL, Xlib, POSIX and the standard library.
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/system/Text.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

int TrappedError = 0;

int TrapHandler(Display*, XErrorEvent* e) {
    TrappedError = e->error_code;
    return 0;
}

// A foreign window may vanish at any moment; its errors are answers here, not reasons to end
// the process (Xlib's default handler exits).
class ErrorTrap {
public:
    explicit ErrorTrap(Display* D) : Dpy(D) {
        XSync(Dpy, False);
        TrappedError = 0;
        Old = XSetErrorHandler(TrapHandler);
    }
    ~ErrorTrap() {
        XSync(Dpy, False);
        XSetErrorHandler(Old);
    }
    bool Failed() {
        XSync(Dpy, False);
        return TrappedError != 0;
    }

private:
    Display* Dpy;
    XErrorHandler Old = nullptr;
};

// Our windows that a foreign parent may take down with it: errors about them, from SDL's own
// calls as much as from ours, must not end the process as Xlib's default handler would.
std::vector<unsigned long> Guarded;
XErrorHandler Previous = nullptr;

int GuardHandler(Display* D, XErrorEvent* E) {
    for (unsigned long w : Guarded)
        if (w == E->resourceid)
            return 0;
    return Previous ? Previous(D, E) : 0;
}

// Every connection of the process (SDL's own and ours) is gone with the display: whatever runs
// after this would talk to it and wait for answers that never come. Xlib's own handler calls
// exit, whose handlers and static destructors then release SDL's windows and wait for the
// server for ever; the process ends here instead, writing only to standard error.
int LostDisplayHandler(Display* D) {
    const char* name = D ? DisplayString(D) : nullptr;
    const auto say = [](const char* Text) {
        [[maybe_unused]] const ssize_t n = write(2, Text, std::strlen(Text));
    };
    say("the connection to the display ");
    say(name ? name : "");
    say(" was lost\n");
    _exit(1);
}

bool Exists(Display* D, ::Window W, XWindowAttributes& A) {
    if (!D || W == 0)
        return false;
    ErrorTrap trap(D);
    const Status ok = XGetWindowAttributes(D, W, &A);
    return !trap.Failed() && ok != 0;
}

std::string NameOf(Display* D, ::Window W) {
    // _NET_WM_NAME is UTF-8; the older WM_NAME is Latin-1 text for most clients.
    const Atom netName = XInternAtom(D, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(D, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(D, W, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == utf8 && format == 8)
        name.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    if (!name.empty())
        return name;
    char* old = nullptr;
    if (XFetchName(D, W, &old) && old) {
        std::string latin(old);
        XFree(old);
        String wide;
        for (unsigned char c : latin)
            wide.push_back(c);
        name = ToUtf8(wide);
    }
    return name;
}

} // namespace

_XDisplay* SdlBackend::Foreign() {
    if (!ForeignDisplay)
        ForeignDisplay = XOpenDisplay(nullptr);
    return ForeignDisplay;
}

bool SdlBackend::ForeignClientSize(ForeignWindow F, int32_t& Width, int32_t& Height) {
    XWindowAttributes a{};
    if (F > 0xFFFFFFFFu || !Exists(Foreign(), static_cast<::Window>(F), a))
        return false;
    Width = a.width;
    Height = a.height;
    return true;
}

ForeignWindow SdlBackend::FindForeignWindow(const String& Caption) {
    Display* d = Foreign();
    if (!d)
        return 0;
    const std::string wanted = ToUtf8(Caption);
    ErrorTrap trap(d);
    // Top-level windows are the root's children, or their children under a window manager
    // that frames them.
    std::vector<::Window> level{DefaultRootWindow(d)};
    for (int depth = 0; depth < 2; ++depth) {
        std::vector<::Window> next;
        for (::Window parent : level) {
            ::Window root = 0, up = 0, *kids = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(d, parent, &root, &up, &kids, &n))
                continue;
            for (unsigned int i = 0; i < n; ++i)
                next.push_back(kids[i]);
            if (kids)
                XFree(kids);
        }
        for (::Window w : next) {
            bool ours = false;
            for (const auto& [id, rec] : Windows)
                ours = ours || rec.X11 == w;
            if (!ours && NameOf(d, w) == wanted)
                return w;
        }
        level.swap(next);
    }
    return 0;
}

bool SdlBackend::EnableForeignWindow(ForeignWindow F, bool) {
    // X11 has no disabled state for another client's window; the call succeeds when the
    // window is there.
    XWindowAttributes a{};
    return F <= 0xFFFFFFFFu && Exists(Foreign(), static_cast<::Window>(F), a);
}

bool SdlBackend::RaiseForeignWindow(ForeignWindow F) {
    Display* d = Foreign();
    XWindowAttributes a{};
    if (F > 0xFFFFFFFFu || !Exists(d, static_cast<::Window>(F), a))
        return false;
    ErrorTrap trap(d);
    XRaiseWindow(d, static_cast<::Window>(F));
    return !trap.Failed();
}

bool SdlBackend::Reparent(NativeWindow W, ForeignWindow Parent, int32_t Width, int32_t Height) {
    WindowRecord* rec = Find(W);
    XWindowAttributes a{};
    if (!rec || !rec->X11 || Parent > 0xFFFFFFFFu ||
        !Exists(SdlDisplay, static_cast<::Window>(Parent), a))
        return false;
    SDL_SetWindowSize(rec->Sdl, Width > 0 ? Width : 1, Height > 0 ? Height : 1);
    // The surface must exist before the move: making it must not replace the X11 window.
    SDL_GetWindowSurface(rec->Sdl);
    ErrorTrap trap(SdlDisplay);
    XReparentWindow(SdlDisplay, rec->X11, static_cast<::Window>(Parent), 0, 0);
    if (trap.Failed())
        return false;
    rec->Reparented = true;
    Guarded.push_back(rec->X11);
    return true;
}

void SdlBackend::GuardErrors() {
    // SDL puts its own handler in at every start and back out at every end: ours goes over it.
    const XErrorHandler current = XSetErrorHandler(GuardHandler);
    if (current != GuardHandler)
        Previous = current;
}

void SdlBackend::UnguardErrors() {
    XSetErrorHandler(Previous);
    Previous = nullptr;
}

void SdlBackend::EndOnLostDisplay() {
    // One handler serves every connection, those opened later included.
    XSetIOErrorHandler(LostDisplayHandler);
}

bool SdlBackend::TranslateNative(const SDL_Event& E, BackendEvent& Out) {
    if (!E.syswm.msg || E.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = E.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify)
        return false;
    for (auto& [id, rec] : Windows)
        if (rec.X11 == x.xdestroywindow.window && rec.Reparented && !rec.Gone) {
            // The preview parent went and took our window along: the form is asked to close,
            // as its frame's close button would.
            rec.Gone = true;
            Out.Kind = EventKind::CloseRequest;
            Out.Window = id;
            return true;
        }
    return false;
}

void SdlBackend::ReleaseSdlWindow(WindowRecord& Rec) {
    if (Rec.Gone && SdlDisplay) {
        // SDL hides a window before destroying it and then waits for X11 to confirm the
        // unmap, which never comes for a window that no longer exists: the confirmation is
        // put in its queue beforehand. If SDL does not wait, it later drops the stray event,
        // since no window of its own has that id any more.
        XEvent unmap{};
        unmap.xunmap.type = UnmapNotify;
        unmap.xunmap.display = SdlDisplay;
        unmap.xunmap.event = Rec.X11;
        unmap.xunmap.window = Rec.X11;
        XPutBackEvent(SdlDisplay, &unmap);
    }
    SDL_DestroyWindow(Rec.Sdl);
    Rec.Sdl = nullptr;
}
