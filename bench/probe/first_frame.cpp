// first_frame: tells when a picture first shows in the middle of the X screen, for
// bench/saver-cost. It reads the row across the middle half of the screen at half its height,
// once a millisecond, until the row holds at least 8 colours (a picture, not the black of a new
// window or the root's two-colour weave), then prints the milliseconds since START_NS
// (CLOCK_REALTIME, as date +%s%N gives it) and exits 0; after TIMEOUT_MS it prints nothing and
// exits 1.
// Usage: first_frame START_NS TIMEOUT_MS
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

long long NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool APicture(Display* D, Window Root, int X, int Y, int W) {
    XImage* img = XGetImage(D, Root, X, Y, static_cast<unsigned>(W), 1, AllPlanes, ZPixmap);
    if (!img)
        return false;
    std::set<unsigned long> colours;
    for (int x = 0; x < W; ++x)
        colours.insert(XGetPixel(img, x, 0));
    XDestroyImage(img);
    return colours.size() >= 8;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_frame START_NS TIMEOUT_MS\n");
        return 2;
    }
    const long long start = std::strtoll(argv[1], nullptr, 10);
    const long long end = NowNs() + std::strtoll(argv[2], nullptr, 10) * 1000000LL;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    const int w = DisplayWidth(d, DefaultScreen(d)) / 2;
    const int y = DisplayHeight(d, DefaultScreen(d)) / 2;
    const timespec step{0, 1000000};
    while (NowNs() < end) {
        if (APicture(d, root, w / 2, y, w)) {
            std::printf("%lld\n", (NowNs() - start) / 1000000LL);
            XCloseDisplay(d);
            return 0;
        }
        nanosleep(&step, nullptr);
    }
    XCloseDisplay(d);
    return 1;
}
