// Foreign windows for the backend's tests, made on a connection of their own, and SDL's own
// connection. Kept apart because Xlib's macros (None, Expose, Status) clash with the layer's
// names.
#include "xhelper.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {
Display* Dpy() {
    static Display* d = XOpenDisplay(nullptr);
    return d;
}
} // namespace

unsigned long MakeForeignWindow(const char* Name, int Width, int Height) {
    Display* d = Dpy();
    if (!d)
        return 0;
    const Window w =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(Width),
                            static_cast<unsigned>(Height), 0, 0, 0);
    XStoreName(d, w, Name);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

int ForeignChildCount(unsigned long W) {
    Display* d = Dpy();
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    XSync(d, False);
    if (!XQueryTree(d, W, &root, &parent, &kids, &n))
        return -1;
    if (kids)
        XFree(kids);
    return static_cast<int>(n);
}

void DestroyForeignWindow(unsigned long W) {
    XDestroyWindow(Dpy(), W);
    XSync(Dpy(), False);
}

int SdlConnectionSocket(unsigned int SdlWindowId) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* w = SDL_GetWindowFromID(SdlWindowId);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}
