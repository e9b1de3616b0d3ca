// The scene's phases, sprites and movement: the pendulum, flames, clock faces, lights, the
// mouse's tables, scaled sprites and the notice, the dark phase.
#include <set>

#include "app/scene_fixture.h"

#include "display/ArtTables.h"
#include "platform/system/Clock.h"

namespace scenetest {
namespace {

// The tests call the form's step and draw methods directly, without running timer ticks, so one
// call is one step and state such as LastSwing can be compared before and after it. Steps are
// given the compose image from Work(); what shows is read from Screen().
class AnimationTest : public SaverTest {
protected:
    TKX7ImageData* Work() { return FormSS->imgCompose->GetImage(); }
    // Folds the damage list into one enclosing rectangle. The first node is copied rather than
    // merged, because a union with the zero start value would pull Left and Top to 0. An image
    // without damage gives the zero rectangle.
    static TRect DamageBounds(TKX7ImageData* Image) {
        TRect all{0, 0, 0, 0};
        bool first = true;
        for (TVynNode* n = Image->Damage.Head; n; n = n->Next) {
            const TRect r = static_cast<TDamageNode*>(n)->Rect;
            if (first)
                all = r;
            else
                all = TRect{std::min(all.Left, r.Left), std::min(all.Top, r.Top),
                            std::max(all.Right, r.Right), std::max(all.Bottom, r.Bottom)};
            first = false;
        }
        return all;
    }
};

TEST_F(AnimationTest, ThePendulumShowsEachEndFrameTwice) {
    TFormSS& f = Start({"/s"});
    // The first phase's background took the first step from a new form: frame 0, rising.
    EXPECT_EQ(f.LastSwing, 0);
    EXPECT_TRUE(f.PendulumRising);
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        f.AnimateScene(Work(), false, true, false, false);
        seen.push_back(f.LastSwing);
    }
    // Ten steps make one full swing. The turn at either end takes a step of its own without
    // changing the frame, hence 4, 4 and 0, 0, and the next step would rise to 1 again.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 4, 3, 2, 1, 0, 0}));
}

TEST_F(AnimationTest, FlamesNeverRepeatAndUseEveryFrame) {
    TFormSS& f = Start({"/s"});
    for (uint8_t phase : {uint8_t(0), DarkPhase}) {
        f.SetScenePhase(phase);
        std::set<int> frames;
        for (int i = 0; i < 300; ++i) {
            // Both values are taken before the step. The swing is compared only in the dark phase,
            // where the pendulum is stepped too and, unlike in the lit scene, may not hold a frame
            // for two steps.
            const uint16_t last = f.LastFlame, swing = f.LastSwing;
            f.AnimateScene(Work(), true, phase == DarkPhase, false, false);
            EXPECT_NE(f.LastFlame, last);
            if (phase == DarkPhase) {
                EXPECT_NE(f.LastSwing, swing);
            }
            frames.insert(f.LastFlame);
        }
        // 300 steps are ample for every frame to turn up, so a smaller set means that a frame
        // cannot be reached: the dark phase has three flame frames, the lit one five.
        EXPECT_EQ(frames.size(), phase == DarkPhase ? 3u : 5u);
    }
}

// A time of day with the clock image and the cell expected for it. The image goes by the hour
// modulo 12, so 14 gives clocks02, and both 12 and 0 give clocks00.
struct TClockCase {
    int Hour, Minute;
    const char* Image;
    // Cells are 50 by 48 pixels, with the tens of the minute as column and the units as row: 37 is
    // column 3, row 7, so it starts at (150, 336).
    TRect Cell;
};

TEST_F(AnimationTest, TheClockShowsTheImageOfTheHourAndTheCellOfTheMinute) {
    const TClockCase cases[] = {{14, 37, "clocks02", {150, 336, 200, 384}},
                                {12, 5, "clocks00", {0, 240, 50, 288}},
                                {0, 5, "clocks00", {0, 240, 50, 288}}};
    // The units come up once for all cases, while each case builds and frees a form of its own.
    // That is why Start, which does both together, is not used here.
    InitializeUnits();
    UnitsUp = true;
    SetArguments({"/s"});
    for (const TClockCase& c : cases) {
        SCOPED_TRACE(c.Image);
        H->SetLocalTime(BackendLocalTime{2026, 12, 14, c.Hour, c.Minute, 0, 0, 1});
        // Clears the mode left by the previous form, so that each one is built from the same
        // starting state.
        ModeFlags = 0;
        TFormSS* f = Construct<TFormSS>(Application);
        EXPECT_EQ(f->imgClock->Node->Name, TKX7Name(c.Image));
        EXPECT_EQ(ClockFaceRect(c.Minute), c.Cell);
        // The face in the background is the cell of the minute.
        TKX7ImageData* scene = f->imgScene->GetImage();
        TKX7ImageData* clock = f->imgClock->GetImage();
        for (int y = 0; y < ClockFaceHeight; y += 7)
            for (int x = 0; x < ClockFaceWidth; x += 7) {
                const uint8_t src = clock->GetPixel({c.Cell.Left + x, c.Cell.Top + y});
                // Transparent pixels of the face leave the background visible, so only the others
                // can be compared. Every seventh pixel in each direction is enough of a sample.
                if (int32_t(src) != clock->TransparentIndex()) {
                    EXPECT_EQ(scene->GetPixel({ClockPosition.X + x, ClockPosition.Y + y}), src);
                }
            }
        // ClockMinute is not the plain minute but runs 30 ahead, wrapped at 60: 37 is kept as 7,
        // and 5 as 35.
        EXPECT_EQ(f->ClockMinute, (c.Minute + 30) % 60);
        f->Free();
    }
}

TEST_F(AnimationTest, TheHourChangeLoadsTheNextClockImageInTheSameStep) {
    H->SetLocalTime(BackendLocalTime{2026, 12, 14, 13, 59, 30, 0, 1});
    TFormSS& f = Start({"/s"});
    EXPECT_EQ(f.imgClock->Node->Name, TKX7Name("clocks01"));
    // 13:59:30 plus a minute is 14:00:30, so hour and minute both change before the single step
    // below. Minute 0 is kept as 30.
    H->AdvanceMs(60000);
    f.AnimateScene(Work(), false, false, true, false);
    EXPECT_EQ(f.imgClock->Node->Name, TKX7Name("clocks02"));
    EXPECT_EQ(f.ClockHour, 14);
    EXPECT_EQ(f.ClockMinute, 30);
    // The old hour's image must leave the library's list of loaded images, or one more would stay
    // in memory with each hour.
    EXPECT_FALSE(ImageLibrary->Images->FindImage(TKX7Name("clocks01")));
}

TEST_F(AnimationTest, LightsBounceBetweenDarkAndBrightWithTheirCountdowns) {
    TFormSS& f = Start({"/s"});
    // A light with countdown 0 takes a step, turning round at levels 0 and 3. Reaching a middle
    // level sets the countdown to 11, reaching an end level sets it to 15 to 34. The last case is
    // not due yet, so it only counts from 5 to 4.
    struct {
        int8_t Level;
        bool Rising;
        int8_t Countdown;
        int8_t Level2;
        bool Rising2;
        int Low, High; // the new countdown's range
    } cases[] = {{3, true, 0, 2, false, 11, 11},  {0, false, 0, 1, true, 11, 11},
                 {1, true, 0, 2, true, 11, 11},   {2, true, 0, 3, true, 15, 34},
                 {1, false, 0, 0, false, 15, 34}, {2, false, 5, 2, false, 4, 4}};
    for (const auto& c : cases) {
        // The other lights get a countdown far from 0, so that only light 7 can step. Light 8
        // going from 100 to 99 shows that waiting lights are still counted down.
        for (TLightState& l : f.Lights)
            l = TLightState{1, true, 100};
        f.Lights[7] = TLightState{c.Level, c.Rising, c.Countdown};
        f.AnimateLights(Work(), false);
        EXPECT_EQ(f.Lights[7].Level, c.Level2);
        EXPECT_EQ(f.Lights[7].Rising, c.Rising2);
        EXPECT_GE(f.Lights[7].Countdown, c.Low);
        EXPECT_LE(f.Lights[7].Countdown, c.High);
        EXPECT_EQ(f.Lights[8].Countdown, 99);
    }
    // Over many passes each light runs 0, 1, 2, 3, 2, 1, 0, ...
    for (int pass = 0; pass < 400; ++pass) {
        // The lights other than 7 come out of the last case with 99 still to count, so the first
        // passes change little and the remaining 300 or so do the stepping.
        TLightState before[LightCount];
        std::copy(std::begin(f.Lights), std::end(f.Lights), before);
        f.AnimateLights(Work(), false);
        for (int i = 0; i < LightCount; ++i)
            EXPECT_LE(std::abs(f.Lights[i].Level - before[i].Level), 1);
    }
}

TEST_F(AnimationTest, NewLightsStartWithinTheirRanges) {
    TFormSS& f = Start({"/s"});
    f.InitLights();
    for (const TLightState& l : f.Lights) {
        EXPECT_GE(l.Level, 0);
        EXPECT_LE(l.Level, 3);
        // First countdowns are shorter than those set while running: 5 to 9 at the end levels 0
        // and 3, and 0 to 3 at the middle ones.
        EXPECT_LE(l.Countdown, l.Level == 0 || l.Level == 3 ? 9 : 3);
        EXPECT_GE(l.Countdown, l.Level == 0 || l.Level == 3 ? 5 : 0);
    }
}

// FirstFrame is the frame SetScenePhase must choose; Frames holds those that later steps may show.
struct TMouseCase {
    uint8_t Phase;
    int8_t FirstFrame;
    std::set<int> Frames;
};

TEST_F(AnimationTest, TheMouseFollowsTheTableOfItsPhase) {
    TFormSS& f = Start({"/s"});
    Show();
    const TMouseCase cases[] = {{3, 0, {0, 1, 2, 3, 4}}, {4, 11, {11, 12}}, {5, 9, {9, 10}},
                                {6, 5, {5, 6}},          {7, 11, {11, 12}}, {8, 7, {7, 8}}};
    for (const TMouseCase& c : cases) {
        SCOPED_TRACE(int(c.Phase));
        f.SetScenePhase(c.Phase);
        EXPECT_EQ(f.MouseFrame, c.FirstFrame);
        // NextMouseTime is an absolute tick count. Nothing in this test moves the virtual clock
        // on, so the difference is exactly the delay that was just set.
        const uint32_t first = f.NextMouseTime - GetTickCount();
        if (c.Phase == 8)
            EXPECT_EQ(first, 4000u);
        else
            EXPECT_TRUE(first >= 1000 && first < 2000) << first;
        for (int step = 0; step < 200; ++step) {
            const int8_t before = f.MouseFrame;
            // AnimateMouse does not wait for the deadline itself; each call steps at once, which
            // lets 200 steps run at one clock time.
            f.AnimateMouse();
            const uint32_t delay = f.NextMouseTime - GetTickCount();
            const int frame = f.MouseFrame;
            EXPECT_TRUE(c.Frames.count(frame)) << frame;
            switch (c.Phase) {
            case 3:
                EXPECT_LE(std::abs(frame - before), 1);
                EXPECT_TRUE((delay >= 200 && delay < 600) || (delay >= 1000 && delay < 2000));
                break;
            case 4:
            case 7:
                // Frame 12 is a brief movement of exactly 250 ms between rests of one to two
                // seconds on frame 11. Phase 5 does the same with frames 10 and 9, but rests
                // longer.
                EXPECT_TRUE(frame == 12 ? delay == 250 : delay >= 1000 && delay < 2000);
                break;
            case 5:
                EXPECT_TRUE(frame == 10 ? delay == 250 : delay >= 3000 && delay < 8000);
                break;
            case 6:
                EXPECT_TRUE(delay >= 3000 && delay < 8000);
                break;
            case 8:
                EXPECT_TRUE(frame == 8 ? delay >= 1000 && delay <= 2666
                                       : delay >= 3000 && delay < 8000);
                break;
            }
            // Phases with two frames must alternate at each step; phase 3 moves to a neighbouring
            // frame or may stay where it is.
            if (c.Phase != 3) {
                EXPECT_NE(frame, before);
            }
            // The hidden layer carries the frame at its scaled place.
            TKX7LayerInfo info;
            Screen()->GetLayerInfo(f.imgDesk->GetImage(), info);
            EXPECT_EQ(info.SourceRect, MouseRects[frame]);
            EXPECT_EQ(info.Position.X, MousePositions[frame].X * f.ScaleNum / f.ScaleDen);
        }
    }
    // Phases without a mouse: no frame, the deadline now, and no steps.
    f.SetScenePhase(9);
    EXPECT_EQ(f.MouseFrame, -1);
    EXPECT_EQ(f.NextMouseTime, GetTickCount());
    f.AnimateMouse();
    EXPECT_EQ(f.NextMouseTime, GetTickCount());
}

TEST_F(AnimationTest, ScaledSpritesRoundOutwardAndTheNoticeKeepsItsSize) {
    H->SetScreenSize(1280, 1024);
    TFormSS& f = Start({"/s"});
    Show();
    ASSERT_EQ(f.ScaleNum, 1152);
    ASSERT_EQ(f.ScaleDen, 640);
    TKX7ImageData* screen = Screen();
    screen->ClearDamage();
    f.DrawSprite(screen, f.imgDesk->GetImage(), CakePositions[0], CakeRects[0], true);
    // The scale is 1152 / 640 = 1.8. Left and top round down and right and bottom round up, so an
    // edge at 347 (624.6) becomes 624 and one at 416 (748.8) becomes 749. Rounding inward would
    // leave part of the sprite out of the damage.
    EXPECT_EQ(DamageBounds(screen), (TRect{624, 646, 749, 683}));
    f.SetScenePhase(1);
    screen->ClearDamage();
    f.DrawNotice();
    // The card at (1025, 23), its shadow 6 pixels to the right and below.
    EXPECT_EQ(DamageBounds(screen), (TRect{1025, 23, 1136, 183}));
    EXPECT_EQ(screen->GetPixel({1025 + 6, 23 + 154}), 0);
    // The notices lie below one another in their image, 154 rows each, so the card of phase 1
    // begins at row 154.
    EXPECT_EQ(screen->GetPixel({1025, 23}), f.imgNotices->GetImage()->GetPixel({0, 154}));
}

TEST_F(AnimationTest, NoticesOnlyInTheirPhasesOfTheFullSaver) {
    TFormSS& f = Start({"/s"});
    Show();
    for (uint8_t phase = 0; phase <= DarkPhase; ++phase) {
        f.SetScenePhase(phase);
        Screen()->ClearDamage();
        f.DrawNotice();
        // Phase 7 stays empty here because the fixture sets the clock to 2026.
        EXPECT_EQ(Screen()->HasDamage(), phase == 1 || phase == 3 || phase == 5) << int(phase);
    }
    // Phase 7's notice belongs to dates before 2001.
    H->SetLocalTime(BackendLocalTime{2000, 12, 31, 23, 0, 0, 0, 0});
    f.SetScenePhase(7);
    Screen()->ClearDamage();
    f.DrawNotice();
    EXPECT_TRUE(Screen()->HasDamage());
    // Without the preference nothing shows.
    Preferences->ShowInfoBox = false;
    f.SetScenePhase(1);
    Screen()->ClearDamage();
    f.DrawNotice();
    EXPECT_FALSE(Screen()->HasDamage());
}

TEST_F(AnimationTest, ThePreviewShowsNoNotice) {
    // The preference is switched on explicitly, so a missing notice can only come from the preview
    // mode.
    WritePrefs("ShowInfoBox=1\r\n");
    const std::string id = std::to_string(H->AddForeignWindow(u"preview", 152, 112));
    TFormSS& f = Start({"/p", id.c_str()});
    Show();
    ASSERT_TRUE(f.SceneReady);
    for (uint8_t phase : {1, 3, 5}) {
        f.SetScenePhase(phase);
        Screen()->ClearDamage();
        f.DrawNotice();
        EXPECT_FALSE(Screen()->HasDamage()) << int(phase);
    }
}

TEST_F(AnimationTest, TheDarkPhaseHasNoDeskAndItsOwnBackground) {
    TFormSS& f = Start({"/s"});
    Show();
    f.SetScenePhase(DarkPhase);
    EXPECT_EQ(f.imgScene->Node->Name, TKX7Name("darkness"));
    Screen()->ClearDamage();
    f.DrawDesk(Screen(), true);
    EXPECT_FALSE(Screen()->HasDamage());
    const auto lights = f.Lights[0];
    f.AnimateScene(Work(), true, true, true, false);
    EXPECT_EQ(f.Lights[0].Countdown, lights.Countdown); // the lights stand still
    f.SetScenePhase(0);
    EXPECT_EQ(f.imgScene->Node->Name, TKX7Name("scene"));
    // Going back to phase 0 also restores the cake to six pieces.
    EXPECT_EQ(f.CakePieces, 6);
}

TEST_F(AnimationTest, WithoutTheMouseNothingOfItShows) {
    WritePrefs("ShowMouse=0\r\n");
    TFormSS& f = Start({"/s"});
    Show();
    TKX7LayerInfo before;
    Screen()->GetLayerInfo(f.imgDesk->GetImage(), before);
    f.SetScenePhase(8);
    f.AnimateMouse();
    TKX7LayerInfo after;
    Screen()->GetLayerInfo(f.imgDesk->GetImage(), after);
    EXPECT_EQ(after.SourceRect, before.SourceRect);
    EXPECT_EQ(after.Position.Y, before.Position.Y);
    // The preference suppresses only the drawing. The frame still steps from 7, where phase 8
    // begins, to 8, while the layer keeps its old source and place.
    EXPECT_EQ(f.MouseFrame, 8);
    Screen()->ClearDamage();
    f.DrawMouse(Screen(), true);
    EXPECT_FALSE(Screen()->HasDamage());
}

} // namespace
} // namespace scenetest
