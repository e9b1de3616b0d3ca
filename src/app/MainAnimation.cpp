// The scene's movement: fire or candle, pendulum or embers, the clock, the lights and the
// little mouse with its layer. Includes Main.h, the shared scene tables, the preferences,
// image handles, the clocks and the random generator.
#include <cstdio>
#include <memory>

#include "app/Main.h"
#include "app/Prefs.h"
#include "display/ArtTables.h"
#include "display/Hotimage.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"

namespace {
// A frame other than Last, drawn below Count; there are always at least three to choose from.
uint16_t NextFlicker(uint32_t Count, uint16_t Last) {
    uint16_t c;
    do
        c = static_cast<uint16_t>(Random(Count));
    while (c == Last);
    return c;
}

void LocalHourMinute(uint16_t& Hour, uint16_t& Minute) {
    uint16_t sec = 0, msec = 0;
    DecodeTime(Now(), Hour, Minute, sec, msec);
}
} // namespace

void TFormSS::AnimateScene(TKX7ImageData* Dest, bool DoFlame, bool DoSwing, bool DoClock,
                           bool Direct) {
    const bool dark = ScenePhase == DarkPhase;
    if (DoFlame) {
        if (dark) {
            LastFlame = NextFlicker(CandleFrames, LastFlame);
            DrawSprite(Dest, imgCandle->GetImage(), CandlePosition, CandleRects[LastFlame], Direct);
        } else {
            LastFlame = NextFlicker(FireFrames, LastFlame);
            DrawSprite(Dest, imgFire->GetImage(), FirePosition, FireRects[LastFlame], Direct);
        }
    }
    if (DoSwing) {
        if (dark) {
            LastSwing = NextFlicker(EmbersFrames, LastSwing);
            DrawSprite(Dest, imgEmbers->GetImage(), EmbersPosition, EmbersRects[LastSwing], Direct);
        } else {
            // Each end frame shows twice: 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1, ...
            int32_t c = PendulumRising ? LastSwing + 1 : LastSwing - 1;
            if (c < 0) {
                c = 0;
                PendulumRising = true;
            } else if (c > PendulumFrames - 1) {
                c = PendulumFrames - 1;
                PendulumRising = false;
            }
            LastSwing = static_cast<uint16_t>(c);
            DrawSprite(Dest, imgPendulum->GetImage(), PendulumPosition, PendulumRects[c], Direct);
        }
    }
    if (DoClock)
        AnimateClock(Dest, Direct);
    if (!dark)
        AnimateLights(Dest, Direct);
}

void TFormSS::AnimateClock(TKX7ImageData* Dest, bool Direct) {
    uint16_t hour = 0, minute = 0;
    LocalHourMinute(hour, minute);
    // A new hour's image that cannot be had stops only the clock, and the old face stays: the
    // rest of the scene and the pages run on (at creation the set-up fails instead).
    if (!ClockOff && hour != ClockHour)
        RunStep(*this, ClockOff, [this] { LoadClockImage(); });
    if (ClockOff) {
        // The stopped clock keeps the face last on show: a picture drawn anew (ClockMinute 255)
        // gets it again, any other step leaves it standing.
        if (ClockMinute != 255)
            return;
        hour = ClockHour;
        minute = ClockFace;
    }
    if (minute != ClockMinute) {
        DrawSprite(Dest, imgClock->GetImage(), ClockPosition, ClockFaceRect(minute), Direct);
        ClockFace = minute;
        // Never the next step's minute, so the face is drawn on every clock step.
        ClockMinute = static_cast<uint16_t>((minute + 30) % 60);
        ClockHour = hour;
    }
}

void TFormSS::AnimateLights(TKX7ImageData* Dest, bool Direct) {
    TKX7ImageData* lights = imgLights->GetImage();
    for (int i = 0; i < LightCount; ++i) {
        TLightState& light = Lights[i];
        if (--light.Countdown >= 0)
            continue;
        int32_t level = light.Rising ? light.Level + 1 : light.Level - 1;
        if (level < 0) {
            level = 1;
            light.Rising = true;
        } else if (level > LightLevels - 1) {
            level = LightLevels - 2;
            light.Rising = false;
        }
        light.Level = static_cast<int8_t>(level);
        light.Countdown =
            static_cast<int8_t>(level == 0 || level == LightLevels - 1 ? 15 + Random(20) : 11);
        const TPoint at{LightsOrigin.X + LightOffsets[i].X, LightsOrigin.Y + LightOffsets[i].Y};
        DrawSprite(Dest, lights, at, LightRect(i, level), Direct);
    }
    // The tree's lower lights reach behind the cake and the desk item: drawn directly, the
    // desk goes back on top after the whole frame (TFormSS::DrawNextFrame), where it changed.
}

void TFormSS::InitLights() {
    for (TLightState& light : Lights) {
        light.Level = static_cast<int8_t>(Random(4));
        light.Rising = Random(100) < 50;
        light.Countdown = static_cast<int8_t>(
            light.Level == 0 || light.Level == LightLevels - 1 ? 5 + Random(5) : Random(4));
    }
}

void TFormSS::LoadClockImage() {
    uint16_t hour = 0, minute = 0;
    LocalHourMinute(hour, minute);
    const uint16_t h = hour % 12;
    if (imgClock != nullptr && h == ClockHour)
        return;
    char name[16];
    std::snprintf(name, sizeof name, "clocks%.2d", h);
    // The new clock is made whole before the old one goes.
    std::unique_ptr<THotImage> next(THotImage::Create(TKX7Name(name), false));
    next->GetImage();
    delete imgClock;
    imgClock = next.release();
    ClockHour = h;
    ClockMinute = 255;
}

void TFormSS::AnimateMouse() {
    if (MouseFrame < 0 || PageState != 0)
        return;
    uint32_t delay = 1000 + Random(1000);
    switch (ScenePhase) {
    case 3: {
        int32_t step = MouseStep + (Random(100) < 50 ? 1 : -1);
        step = step < 0 ? 0 : step > 4 ? 4 : step;
        MouseStep = static_cast<int8_t>(step);
        MouseFrame = MouseStep;
        if (Random(100) < 30)
            delay = 200 + Random(400);
        break;
    }
    case 4:
    case 7:
        MouseStep = static_cast<int8_t>(1 - MouseStep);
        MouseFrame = static_cast<int8_t>(MouseStep + 11);
        if (MouseFrame == 12)
            delay = 250;
        break;
    case 5:
        MouseStep = static_cast<int8_t>(1 - MouseStep);
        MouseFrame = static_cast<int8_t>(MouseStep + 9);
        delay = MouseFrame == 10 ? 250 : 3000 + Random(5000);
        break;
    case 6:
        MouseStep = static_cast<int8_t>(1 - MouseStep);
        MouseFrame = static_cast<int8_t>(MouseStep + 5);
        delay = 3000 + Random(5000);
        break;
    case 8:
        MouseStep = static_cast<int8_t>(1 - MouseStep);
        MouseFrame = static_cast<int8_t>(MouseStep + 7);
        delay = 3000 + Random(5000);
        if (MouseFrame == 8)
            delay /= 3;
        break;
    default:
        break;
    }
    NextMouseTime = DeadlineAfter(delay);
    ShowMouseFrame(MouseFrame);
}

void TFormSS::ShowMouseFrame(int32_t Frame) {
    if (!Preferences->ShowMouse || Frame < 0 || Frame >= MouseFrameCount)
        return;
    TKX7ImageData* screen = ScreenImage();
    TKX7ImageData* desk = imgDesk->GetImage();
    if (screen == nullptr)
        return;
    TKX7LayerInfo info;
    screen->GetLayerInfo(desk, info);
    info.ScaleX = ScaleNum;
    info.ScaleY = ScaleNum;
    info.ScaleDen = ScaleDen;
    info.HasSourceRect = true;
    info.SourceRect = MouseRects[Frame];
    info.Position = TPoint{ToScreen(MousePositions[Frame].X), ToScreen(MousePositions[Frame].Y)};
    screen->ReviseLayer(desk, info);
}

void TFormSS::ShowMouseLayer(bool Show) {
    TKX7ImageData* screen = ScreenImage();
    if (screen == nullptr || imgDesk == nullptr)
        return;
    TKX7ImageData* desk = imgDesk->GetImage();
    if (screen->HasLayer(desk))
        screen->SetLayerVisible(desk, Show && MouseFrame >= 0);
}
