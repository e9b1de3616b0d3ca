// Drives the real backend the way the layer does, without the layer: one window with four
// coloured bars, closing on a key. Started like the saver: no argument (a framed window
// centred), "/s" (full screen), "/p <id>" (inside a foreign window). "--upload" presents
// the whole window in one colour and then a 200 x 200 change of another, and prints how many
// pixels each present sent.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/system/Framebuffer.h"

namespace {

const uint32_t Bars[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

void PaintBars(TFramebuffer& F) {
    for (int32_t y = 0; y < F.Height; ++y)
        for (int32_t x = 0; x < F.Width; ++x)
            F.Row(y)[x] = Bars[x * 4 / F.Width];
}

void Present(SdlBackend& B, NativeWindow W, TFramebuffer& F) {
    B.Present(W, F.Pixels.data(), F.Width, F.Height, F.Width, F.Changed.data(),
              static_cast<int32_t>(F.Changed.size()));
    F.Changed.clear();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool upload = !args.empty() && args[0] == "--upload";
    if (upload)
        args.erase(args.begin());
    SdlBackend b;
    if (!b.Ok()) {
        std::fprintf(stderr, "sdlprobe: %s\n", b.Error().c_str());
        return 1;
    }
    NativeWindowSpec spec;
    spec.Caption = u"VLS probe";
    spec.Bounds = TRect{0, 0, 320, 240};
    spec.Centred = true;
    ForeignWindow parent = 0;
    int32_t pw = 0, ph = 0;
    if (!args.empty() && (args[0] == "/s" || args[0] == "/S")) {
        spec.Style = NativeStyle::FullScreenOnTop;
        const TPoint s = b.ScreenSize();
        spec.Bounds = TRect{0, 0, s.X, s.Y};
    } else if (args.size() >= 2 && (args[0] == "/p" || args[0] == "/P")) {
        parent = std::strtoul(args[1].c_str(), nullptr, 10);
        if (!b.ForeignClientSize(parent, pw, ph)) {
            std::fprintf(stderr, "sdlprobe: no window %s\n", args[1].c_str());
            return 1;
        }
        spec.Style = NativeStyle::Borderless;
        spec.Centred = false;
        spec.Bounds = TRect{0, 0, pw, ph};
    }
    const NativeWindow w = b.CreateWindow(spec);
    if (!w)
        return 1;
    if (parent && !b.Reparent(w, parent, pw, ph))
        return 1;
    TFramebuffer fb;
    fb.Resize(spec.Bounds.Right - spec.Bounds.Left, spec.Bounds.Bottom - spec.Bounds.Top);
    b.ShowWindow(w, true);
    if (upload) {
        for (uint32_t& p : fb.Pixels)
            p = 0x336699;
        const uint64_t before = b.UploadedPixels();
        Present(b, w, fb);
        const uint64_t full = b.UploadedPixels() - before;
        // The whole buffer changes, but only one 200 x 200 rectangle is marked.
        for (uint32_t& p : fb.Pixels)
            p = 0xCC3300;
        fb.MarkChanged(TRect{60, 20, 260, 220});
        Present(b, w, fb);
        std::printf("full %llu partial %llu\n", static_cast<unsigned long long>(full),
                    static_cast<unsigned long long>(b.UploadedPixels() - before - full));
        std::fflush(stdout);
    } else {
        PaintBars(fb);
        Present(b, w, fb);
    }
    for (;;) {
        BackendEvent e;
        // A scene timer's pace: the loop wakes, finds nothing to do, and sleeps again.
        if (!b.WaitEvent(e, 55))
            continue;
        if (e.Kind == EventKind::KeyDown || e.Kind == EventKind::CloseRequest)
            break;
        if (e.Kind == EventKind::Expose && !upload) {
            fb.MarkChanged(TRect{e.X, e.Y, e.X + e.W, e.Y + e.H});
            Present(b, w, fb);
        }
    }
    b.DestroyWindow(w);
    return 0;
}
