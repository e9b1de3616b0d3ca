// The picture the saver shows on a screen of a given size at a given moment of its run, made
// on the headless backend from the same preferences, seed and local start time as a run on the
// real display, so that a screenshot of that run can be compared with it pixel for pixel.
// The parts of the scene that move by chance and by the exact tick times (fire, pendulum and
// lights) are left transparent in the PNG: the comparison passes over them.
// Usage: headless_ref W H MS OUT.png [SAVER ARGUMENTS]   (default arguments: /s)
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

struct Shot {
    std::string File;
    bool Written = false;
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

void Write(THeadlessBackend& H, Shot& S) {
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
    S.Written = WritePng(S.File, w->Width, w->Height, px);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: headless_ref W H MS OUT.png [SAVER ARGUMENTS]\n");
        return 2;
    }
    std::vector<char*> args = {argv[0]};
    static char saver[] = "/s";
    if (argc == 5)
        args.push_back(saver);
    for (int i = 5; i < argc; ++i)
        args.push_back(argv[i]);
    SetCommandLine(static_cast<int>(args.size()), args.data());
    THeadlessBackend& h = ResetHeadless();
    h.SetScreenSize(std::atoi(argv[1]), std::atoi(argv[2]));
    Shot shot{argv[4]};
    const uint64_t at = h.NowMs() + std::strtoull(argv[3], nullptr, 10);
    h.At(at, [&] {
        Write(h, shot);
        if (Application)
            Application->Terminate();
    });
    const int status = RunProgram();
    if (!shot.Written) {
        std::fprintf(stderr, "headless_ref: no picture written (status %d)\n", status);
        return 1;
    }
    return status;
}
