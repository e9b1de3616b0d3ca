// xshot: takes the screen of an X display (or one window of it) as a PNG file, tells whether a
// display answers at all, and measures areas of such pictures for the scripts that check them.
// Includes Xlib, the PNG writer of the data tools and Picture.h.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Picture.h"
#include "Png.h"

namespace {

// Returns 2 for main to exit with, apart from the 1 that a failed read, write or display gives.
int Usage() {
    std::fprintf(stderr,
                 "usage: xshot probe                        (exit 0 when the display answers)\n"
                 "       xshot shot FILE.png [WINDOW]       (the screen, or one window)\n"
                 "       xshot size FILE.png                (width height)\n"
                 "       xshot dark FILE.png X Y W H MAXRGB (pixels no brighter than MAXRGB)\n"
                 "       xshot colours-of FILE.png X Y W H REF.png\n"
                 "                                          (pixels in a colour of REF)\n"
                 "       xshot differ FILE.png X Y W H OTHER.png OX OY\n"
                 "                                          (pixels unlike OTHER's at OX, OY, but\n"
                 "                                           those OTHER leaves transparent)\n");
    return 2;
}

// Xlib's default handler ends the process on a protocol error. With this one the failing call
// returns instead, and Shot can report it and close the display.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Finds the mask's lowest set bit and takes eight bits of the pixel from there: p = 0x123456 with
// mask 0xFF0000 gives shift 16 and 0x12. The test for a zero mask keeps the loop from running for
// ever.
int Channel(unsigned long p, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<int>((p >> shift) & 0xFF);
}

int Shot(const char* File, Window W) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xshot: cannot open the display\n");
        return 1;
    }
    // Must be in place before the first request that names W, because a window id from the command
    // line may not exist.
    XSetErrorHandler(IgnoreErrors);
    if (W == 0)
        W = DefaultRootWindow(d);
    XWindowAttributes a{};
    XImage* img = nullptr;
    // img stays null when the attributes cannot be read, so the one test below covers both
    // failures.
    if (XGetWindowAttributes(d, W, &a))
        img = XGetImage(d, W, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                        AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "xshot: cannot read window 0x%lx\n", W);
        XCloseDisplay(d);
        return 1;
    }
    std::vector<uint32_t> px;
    px.reserve(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            // Alpha is set to full because the measures take alpha 0 in a reference as a pixel
            // left out; every pixel of a shot used as one thus counts.
            px.push_back(0xFF000000u | (Channel(p, img->red_mask) << 16) |
                         (Channel(p, img->green_mask) << 8) | Channel(p, img->blue_mask));
        }
    // px now holds its own copy and the size is in a, so neither the image nor the connection is
    // needed for writing the file.
    XDestroyImage(img);
    XCloseDisplay(d);
    if (!WritePng(File, a.width, a.height, px)) {
        std::fprintf(stderr, "xshot: cannot write %s\n", File);
        return 1;
    }
    return 0;
}

int Probe() {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    XSync(d, False); // one round trip: the server answers
    XCloseDisplay(d);
    return 0;
}

bool Load(const char* File, Picture& P) {
    if (ReadPicture(File, P))
        return true;
    std::fprintf(stderr, "xshot: cannot read %s\n", File);
    return false;
}

Area AreaOf(char** Arg) {
    // atoi turns a word that is not a number into 0, and a W or H of 0 makes the count 0.
    return {std::atoi(Arg[0]), std::atoi(Arg[1]), std::atoi(Arg[2]), std::atoi(Arg[3])};
}

} // namespace

// The measures print their result and exit with 0 whatever the count, so a script must read the
// output to learn it. An unknown command or a wrong number of arguments falls through to Usage.
int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    const std::string cmd = argv[1];
    if (cmd == "probe" && argc == 2)
        return Probe();
    // Base 0 accepts the window id in decimal or as 0x hexadecimal; without one, 0 makes Shot take
    // the root window.
    if (cmd == "shot" && (argc == 3 || argc == 4))
        return Shot(argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 0) : 0);
    Picture p, ref;
    if (cmd == "size" && argc == 3) {
        if (!Load(argv[2], p))
            return 1;
        std::printf("%d %d\n", p.W, p.H);
        return 0;
    }
    if (cmd == "dark" && argc == 8) {
        if (!Load(argv[2], p))
            return 1;
        // MAXRGB is read as hexadecimal with or without 0x, so 404040 means 0x40 in each channel.
        std::printf("%ld\n", CountDark(p, AreaOf(argv + 3), std::strtoul(argv[7], nullptr, 16)));
        return 0;
    }
    if (cmd == "colours-of" && argc == 8) {
        if (!Load(argv[2], p) || !Load(argv[7], ref))
            return 1;
        std::printf("%ld\n", CountColoursOf(p, AreaOf(argv + 3), ref));
        return 0;
    }
    if (cmd == "differ" && argc == 10) {
        if (!Load(argv[2], p) || !Load(argv[7], ref))
            return 1;
        std::printf("%ld\n", CountDifferent(p, AreaOf(argv + 3), ref, std::atoi(argv[8]),
                                            std::atoi(argv[9])));
        return 0;
    }
    return Usage();
}
