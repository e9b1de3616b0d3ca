// The pictures the saver shows on a screen of a given size in a stretch of its run, made on the
// headless backend from the same preferences, seed and local start time as a run on the real
// display, so that a screenshot of that run can be compared with them pixel for pixel. A
// screenshot of a real-time run is taken at a moment known only to within the time the shot
// took and the start-up took, so every different picture of that stretch is written: the
// screenshot must equal one of them. The parts of the scene that move by chance and by the
// exact tick times (fire, pendulum and lights) are left transparent: the comparison passes
// over them.
// Usage: headless_ref W H FROM_MS TO_MS OUT_PREFIX [SAVER ARGUMENTS]   (default arguments: /s)
// writes OUT_PREFIX-<ms>.png for each picture that differs from the one before, and lists the
// files on standard output.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Png.h"
#include "app/Main.h"
#include "display/ArtTables.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/SysUtils.h"

namespace {

struct Shots {
    std::string Prefix;
    uint64_t StartMs;
    std::vector<uint32_t> Last;
    int Written = 0;
    bool Failed = false;
};

// A scene rectangle of W x H at P, on the screen: scaled, near edges down and far edges up as
// the direct sprites are drawn, then moved by the scene control's place on the screen.
TRect OnScreen(const TFormSS& F, TPoint P, int W, int H) {
    const int n = F.ScaleNum, d = F.ScaleDen;
    const TPoint origin = F.gfxaScene->ClientToScreen({0, 0});
    const int x = origin.X, y = origin.Y;
    return TRect{x + P.X * n / d, y + P.Y * n / d, x + ((P.X + W) * n + d - 1) / d,
                 y + ((P.Y + H) * n + d - 1) / d};
}

void Write(THeadlessBackend& H, Shots& S) {
    if (FormSS == nullptr)
        return;
    const THeadlessBackend::Window* w = H.Find(H.NewestWindow());
    for (const auto& [id, win] : H.Windows())
        if (win.Visible && !win.Destroyed && win.Width == H.ScreenSize().X)
            w = &win;
    if (w == nullptr)
        return;
    std::vector<uint32_t> px(w->Screen.size());
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | w->Screen[i];
    std::vector<TRect> moving = {
        OnScreen(*FormSS, FirePosition, FireFrameWidth, FireFrameHeight),
        OnScreen(*FormSS, PendulumPosition, PendulumFrameWidth, PendulumFrameHeight)};
    for (const TPoint& o : LightOffsets)
        moving.push_back(OnScreen(*FormSS, {LightsOrigin.X + o.X, LightsOrigin.Y + o.Y},
                                  LightCellSize, LightCellSize));
    for (const TRect& r : moving)
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, w->Height); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, w->Width); ++x)
                px[static_cast<size_t>(y) * w->Width + x] &= 0xFFFFFF;
    if (S.Written > 0 && px == S.Last)
        return;
    const std::string file = S.Prefix + "-" + std::to_string(H.NowMs() - S.StartMs) + ".png";
    if (!WritePng(file, w->Width, w->Height, px)) {
        S.Failed = true;
        return;
    }
    std::printf("%s\n", file.c_str());
    S.Last = std::move(px);
    ++S.Written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: headless_ref W H FROM_MS TO_MS OUT_PREFIX [SAVER ARGUMENTS]\n");
        return 2;
    }
    std::vector<char*> args = {argv[0]};
    static char saver[] = "/s";
    if (argc == 6)
        args.push_back(saver);
    for (int i = 6; i < argc; ++i)
        args.push_back(argv[i]);
    SetCommandLine(static_cast<int>(args.size()), args.data());
    THeadlessBackend& h = ResetHeadless();
    h.SetScreenSize(std::atoi(argv[1]), std::atoi(argv[2]));
    const uint64_t start = h.NowMs();
    Shots shots{argv[5], start, {}};
    const uint64_t from = start + std::strtoull(argv[3], nullptr, 10);
    const uint64_t to = std::max<uint64_t>(from, start + std::strtoull(argv[4], nullptr, 10));
    // The picture changes only when one is presented: the one on screen at FROM, then each one
    // presented after it up to TO.
    bool writing = false;
    h.At(from, [&] {
        Write(h, shots);
        writing = true;
    });
    h.OnPresent = [&](NativeWindow, const THeadlessBackend::Window&) {
        if (writing && h.NowMs() > from && h.NowMs() <= to)
            Write(h, shots);
    };
    h.At(to, [&] {
        Write(h, shots);
        writing = false;
        if (Application)
            Application->Terminate();
    });
    const int status = RunProgram();
    if (shots.Written == 0 || shots.Failed) {
        std::fprintf(stderr, "headless_ref: %s (status %d)\n",
                     shots.Failed ? "a picture could not be written" : "no picture written",
                     status);
        return 1;
    }
    return status;
}
