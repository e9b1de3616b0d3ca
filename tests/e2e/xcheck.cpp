// The end-to-end tests' eyes on the X display: finds the program's windows, reads their
// geometry, properties and pixels back (XGetImage), and makes a stand-in preview parent.
// Usage: xcheck <command> ...; see Usage() below. Exits 0 on success, 1 on a failed check.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The 2 it returns sets a mistyped call apart from a failed check's 1. main reaches it without a
// command, and also for an unknown command or a wrong number of arguments.
int Usage() {
    std::fprintf(stderr, "usage: xcheck find-pid PID TIMEOUT_MS\n"
                         "       xcheck wait-child PARENT TIMEOUT_MS\n"
                         "       xcheck geometry WINDOW            (root x y, w h, parent)\n"
                         "       xcheck props WINDOW               (above, borderless)\n"
                         "       xcheck expect WINDOW X Y W H RRGGBB\n"
                         "       xcheck count WINDOW X Y W H MAXRGB (pixels no brighter)\n"
                         "       xcheck hash WINDOW X Y W H        (a checksum of the pixels)\n"
                         "       xcheck within WINDOW X Y W H LOWRGB HIGHRGB (pixels between)\n"
                         "       xcheck ppm WINDOW X Y W H FILE    (the pixels as a PPM picture)\n"
                         "       xcheck parent W H                 (prints the id, then stays)\n"
                         "       xcheck intern-motif               (as a window manager would)\n");
    return 2;
}

// Base 0 lets the text choose its own base: 0x1400003 and 20971523 name the same window, while a
// leading 0 means octal. Text that is not a number gives 0.
unsigned long Number(const char* s) {
    return std::strtoul(s, nullptr, 0);
}

// Xlib's default handler ends the process on a protocol error. With this one in place the failing
// call returns its zero or null result, which the functions below test for.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// The ids are copied out before Xlib's list is freed. A window that has vanished gives an empty
// list, just like one without children, so callers simply find nothing there.
std::vector<Window> Children(Display* d, Window w) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
        out.assign(kids, kids + n);
        if (kids)
            XFree(kids);
    }
    return out;
}

// IsViewable needs all ancestors mapped as well, so a mapped window inside a hidden parent does
// not count.
bool Viewable(Display* d, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Gives -1 when the property is absent, has another type or is not a 32-bit value.
long CardinalProperty(Display* d, Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    // Length is counted in 32-bit units, so 1 asks for a single value. Xlib hands format 32 items
    // back as longs, even where a long has 64 bits, hence the read through a long pointer.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        value = *reinterpret_cast<long*>(data);
    // Freed outside the check above, because Xlib can allocate a block even when the type or count
    // does not match.
    if (data)
        XFree(data);
    return value;
}

// Depth first, a window before its children. Starting at the root, the search also passes through
// the frames a window manager puts around its clients. A hidden window with the right pid is
// passed over, but its children are still searched.
Window FindPid(Display* d, Window w, long pid) {
    if (CardinalProperty(d, w, "_NET_WM_PID") == pid && Viewable(d, w))
        return w;
    for (Window c : Children(d, w))
        if (Window f = FindPid(d, c, pid))
            return f;
    return 0;
}

// Looks first and checks the clock afterwards, so a timeout of 0 still gets one look. With 50 ms
// the looks come at about 0, 20, 40 and 60 ms, and only after the last does it give up with 0.
template <typename F> Window Poll(long TimeoutMs, F Look) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        if (Window w = Look())
            return w;
        if (std::chrono::steady_clock::now() > end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The id goes to stdout in decimal, a form Number reads back, and the complaint to stderr, so a
// script capturing the output gets either an id or nothing.
int PrintOrFail(Window w, const char* what) {
    if (!w) {
        std::fprintf(stderr, "xcheck: no %s\n", what);
        return 1;
    }
    std::printf("%lu\n", w);
    return 0;
}

int Geometry(Display* d, Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a))
        return 1;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to root coordinates instead.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    XQueryTree(d, w, &root, &parent, &kids, &n);
    if (kids)
        XFree(kids);
    std::printf("%d %d %d %d %lu\n", x, y, a.width, a.height, parent);
    return 0;
}

int Props(Display* d, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool above = false, borderless = false;
    const Atom aboveAtom = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        for (unsigned long i = 0; i < count; ++i)
            above = above || reinterpret_cast<Atom*>(data)[i] == aboveAtom;
    }
    if (data)
        XFree(data);
    // Cleared because a failing second request may leave the pointer untouched, and the block just
    // freed would be freed again below.
    data = nullptr;
    // Motif hints: flags, functions, decorations, ...; decorations 0 means no frame.
    const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    // Bit 2 of the flags says that the decorations field is in force. Hints starting 2, 0, 0
    // therefore mean borderless, while 0, 0, 0 or 2, 0, 1 do not.
    if (XGetWindowProperty(d, w, motif, 0, 5, False, motif, &type, &format, &count, &after,
                           &data) == Success &&
        data && count >= 3)
        borderless =
            (reinterpret_cast<long*>(data)[0] & 2) && reinterpret_cast<long*>(data)[2] == 0;
    if (data)
        XFree(data);
    std::printf("above=%d borderless=%d\n", above ? 1 : 0, borderless ? 1 : 0);
    return 0;
}

// The area's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
std::vector<unsigned long> Read(Display* d, Window w, int x, int y, int wd, int ht) {
    std::vector<unsigned long> out;
    // The server refuses an area reaching outside the window or a window that is not viewable. The
    // error handler swallows that error, and the null image becomes the empty result callers treat
    // as failure.
    XImage* img = XGetImage(d, w, x, y, static_cast<unsigned>(wd), static_cast<unsigned>(ht),
                            AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "xcheck: cannot read %dx%d at %d,%d\n", wd, ht, x, y);
        return out;
    }
    // Shifts by the mask's trailing zero bits, so the result is in RGB order whatever the visual's
    // layout. With mask 0xFF0000 the shift is 16 and pixel 0x336699 gives 0x33. The final 0xFF
    // takes channels to be eight bits wide.
    auto channel = [](unsigned long p, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return (p >> shift) & 0xFF;
    };
    for (int j = 0; j < ht; ++j)
        for (int i = 0; i < wd; ++i) {
            const unsigned long p = XGetPixel(img, i, j);
            out.push_back((channel(p, img->red_mask) << 16) | (channel(p, img->green_mask) << 8) |
                          channel(p, img->blue_mask));
        }
    // Frees the pixel data along with the image structure.
    XDestroyImage(img);
    return out;
}

int Expect(Display* d, Window w, int x, int y, int wd, int ht, unsigned long rgb) {
    const std::vector<unsigned long> px = Read(d, w, x, y, wd, ht);
    // Without this an unreadable area would pass, as the loop below would have nothing to compare.
    if (px.empty())
        return 1;
    for (size_t k = 0; k < px.size(); ++k)
        if (px[k] != rgb) {
            // Turns the index back into window coordinates: in an area 10 wide at 5,7, index 23 is
            // column 3 of row 2, reported as 8,9.
            std::fprintf(stderr, "xcheck: pixel %d,%d is %06lx, expected %06lx\n",
                         x + static_cast<int>(k % wd), y + static_cast<int>(k / wd), px[k], rgb);
            return 1;
        }
    return 0;
}

// Pixels no brighter than Max in every channel.
int Count(Display* d, Window w, int x, int y, int wd, int ht, unsigned long Max) {
    const std::vector<unsigned long> px = Read(d, w, x, y, wd, ht);
    if (px.empty())
        return 1;
    long n = 0;
    // Channels are compared one by one, not as whole numbers: against 404040 the pixel 204060 is
    // not counted, since its blue is too bright. A count of 0 is still a success, and judging it
    // is left to the caller.
    for (unsigned long p : px)
        n += ((p >> 16) & 0xFF) <= ((Max >> 16) & 0xFF) &&
             ((p >> 8) & 0xFF) <= ((Max >> 8) & 0xFF) && (p & 0xFF) <= (Max & 0xFF);
    std::printf("%ld\n", n);
    return 0;
}

// Pixels whose every channel lies between those of Low and High.
int Within(Display* d, Window w, int x, int y, int wd, int ht, unsigned long Low,
           unsigned long High) {
    const std::vector<unsigned long> px = Read(d, w, x, y, wd, ht);
    if (px.empty())
        return 1;
    long n = 0;
    for (unsigned long p : px) {
        bool in = true;
        // Both bounds are inclusive: between 102030 and 405060 the pixel 404060 counts and 414060
        // does not.
        for (int shift : {16, 8, 0}) {
            const unsigned long c = (p >> shift) & 0xFF;
            in = in && c >= ((Low >> shift) & 0xFF) && c <= ((High >> shift) & 0xFF);
        }
        n += in;
    }
    std::printf("%ld\n", n);
    return 0;
}

// FNV-1a over the pixels: two reads of an animated area differ.
int Hash(Display* d, Window w, int x, int y, int wd, int ht) {
    const std::vector<unsigned long> px = Read(d, w, x, y, wd, ht);
    if (px.empty())
        return 1;
    // Each step takes in a whole pixel rather than one byte, so results compare only with other
    // results of this command. The product wraps at 64 bits by design. The area's size is not
    // mixed in: 2 x 8 and 4 x 4 pixels of one colour hash alike.
    unsigned long long h = 1469598103934665603ull;
    for (unsigned long p : px)
        h = (h ^ p) * 1099511628211ull;
    std::printf("%016llx\n", h);
    return 0;
}

// The pixels as a binary PPM, for a person to look at when a check fails.
int Ppm(Display* d, Window w, int x, int y, int wd, int ht, const char* File) {
    const std::vector<unsigned long> px = Read(d, w, x, y, wd, ht);
    // The file is opened only after a successful read, so a failed read leaves an earlier picture
    // in place.
    std::FILE* f = px.empty() ? nullptr : std::fopen(File, "wb");
    if (!f)
        return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", wd, ht);
    for (unsigned long p : px) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    // Buffered bytes may be written only on closing, so a failure there counts as a failed
    // command.
    return std::fclose(f) == 0 ? 0 : 1;
}

// Does not return: the last loop has no exit, and the window lives as long as this process keeps
// its connection.
int Parent(Display* d, int wd, int ht) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, static_cast<unsigned>(wd),
                                         static_cast<unsigned>(ht), 0, 0, 0x404040);
    XStoreName(d, w, "xcheck preview");
    // Must come before the mapping, or MapNotify would not be delivered and the wait below would
    // not end.
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == MapNotify)
            break;
    }
    std::printf("%lu\n", w);
    // Output to a pipe is held in a buffer, and since this process never reaches a normal exit,
    // the reader would wait for the id in vain without the flush.
    std::fflush(stdout);
    for (XEvent e;;)
        XNextEvent(d, &e); // serve the window until the test ends this process
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xcheck: cannot open the display\n");
        return 1;
    }
    // Windows come and go while the tests look; a vanished one is a failed look, not a crash.
    XSetErrorHandler(IgnoreErrors);
    const std::string cmd = argv[1];
    int rc = 2;
    // argc counts the program and the command too, so 4 here means two operands.
    if (cmd == "find-pid" && argc == 4) {
        const long pid = static_cast<long>(Number(argv[2]));
        rc = PrintOrFail(Poll(static_cast<long>(Number(argv[3])),
                              [&] { return FindPid(d, DefaultRootWindow(d), pid); }),
                         "viewable window of that process");
    } else if (cmd == "wait-child" && argc == 4) {
        const Window parent = Number(argv[2]);
        // The return type is spelled out because the lambda returns both a Window and a plain 0,
        // from which no single type can be deduced.
        rc = PrintOrFail(Poll(static_cast<long>(Number(argv[3])),
                              [&]() -> Window {
                                  for (Window c : Children(d, parent))
                                      if (Viewable(d, c))
                                          return c;
                                  return 0;
                              }),
                         "viewable child");
    } else if (cmd == "geometry" && argc == 3) {
        rc = Geometry(d, Number(argv[2]));
    } else if (cmd == "props" && argc == 3) {
        rc = Props(d, Number(argv[2]));
    } else if (cmd == "expect" && argc == 8) {
        // Positions and sizes are decimal, while the colour is read in base 16, so it needs no
        // prefix: 00FF00 is green.
        rc = Expect(d, Number(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                    std::atoi(argv[6]), std::strtoul(argv[7], nullptr, 16));
    } else if (cmd == "count" && argc == 8) {
        rc = Count(d, Number(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                   std::atoi(argv[6]), std::strtoul(argv[7], nullptr, 16));
    } else if (cmd == "within" && argc == 9) {
        rc = Within(d, Number(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                    std::atoi(argv[6]), std::strtoul(argv[7], nullptr, 16),
                    std::strtoul(argv[8], nullptr, 16));
    } else if (cmd == "hash" && argc == 7) {
        rc = Hash(d, Number(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                  std::atoi(argv[6]));
    } else if (cmd == "ppm" && argc == 8) {
        rc = Ppm(d, Number(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                 std::atoi(argv[6]), argv[7]);
    } else if (cmd == "intern-motif" && argc == 2) {
        // SDL writes the frame hints only when a window manager has made their atom known.
        XInternAtom(d, "_MOTIF_WM_HINTS", False);
        // An atom outlives the client that made it until the server resets, so it remains known
        // after this process ends, provided other clients keep the server running.
        XSync(d, False);
        rc = 0;
    } else if (cmd == "parent" && argc == 4) {
        rc = Parent(d, std::atoi(argv[2]), std::atoi(argv[3]));
    } else {
        rc = Usage();
    }
    XCloseDisplay(d);
    return rc;
}
