// Images that cannot be had in the middle of a run: the background of a new phase and the
// clock of a new hour. The saver reports each once, keeps what it shows, and still closes.
#include "app/scene_fixture.h"

#include <vector>

#include "display/ArtTables.h"
#include "platform/system/Clock.h"

namespace scenetest {
namespace {

// Five seconds between pages, one second of reading, no notice, unscaled.
const char* const QuickPages = "IntervalMode=0\r\nReadTimeMode=3\r\nCustomBaseReadSecs=1\r\n"
                               "CustomCharReadMSecs=0\r\nShowInfoBox=0\r\nSizeToScreen=0\r\n";

struct TBackgroundCase {
    const char* Name;
    const char* Lost;  // the image the library loses
    uint8_t Phase;     // the phase the scene is in
    uint8_t PageState; // the page step that sets the next background
    uint8_t FadeStep;
};

class LostBackgroundTest : public SaverTest,
                           public ::testing::WithParamInterface<TBackgroundCase> {};

TEST_P(LostBackgroundTest, KeepsTheSceneAsItWasAndItsCloseRules) {
    const TBackgroundCase& c = GetParam();
    TFakeSystem system(Dirs);
    TFakePasswordState* state = system.SetRefusingPassword();
    ASSERT_NE(state, nullptr);
    WritePrefs(QuickPages);
    TFormSS& f = Start({"/s"});
    Show();
    RunTicks(6);
    f.SetScenePhase(c.Phase);
    THotImage* background = f.imgScene;
    DamageLibrary(c.Lost);
    // The page step comes due at the next tick.
    f.PageState = c.PageState;
    f.FadeStep = c.FadeStep;
    f.NextPageTime = GetTickCount();
    AnswerBoxesUntil(H->NowMs() + 2000);
    RunFor(2000);
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_EQ(f.imgScene, background);
    EXPECT_EQ(f.ScenePhase, c.Phase);
    EXPECT_TRUE(f.AnimationOff);
    EXPECT_EQ(f.PageState, 0);
    // The grace count goes on, a refused close restarts it, and input asks again after it.
    const int32_t grace = f.GetGraceTicks();
    RunTicks(5);
    EXPECT_EQ(f.GetGraceTicks(), grace + 5);
    H->KeyDown(Window, VK_SPACE);
    Application->ProcessMessages();
    EXPECT_EQ(state->Verifies, 1);
    EXPECT_FALSE(Application->Terminated());
    RunTicks(5);
    EXPECT_EQ(f.GetGraceTicks(), 5);
    state->Answer = 1;
    H->KeyDown(Window, VK_SPACE);
    Application->ProcessMessages();
    EXPECT_EQ(state->Verifies, 2);
    EXPECT_TRUE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, LostBackgroundTest,
    ::testing::Values(
        // The page of phase 9 has been read: the dark phase comes next.
        TBackgroundCase{"darkness", "darkness", 9, 2, 1},
        // A page of the dark phase is complete: the day background goes round it.
        TBackgroundCase{"scene", "scene", DarkPhase, 1, 2}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SaverTest, AClockThatCannotBeHadStopsOnlyTheClock) {
    WritePrefs(QuickPages);
    H->SetLocalTime(BackendLocalTime{2026, 12, 14, 14, 59, 58, 0, 1});
    TFormSS& f = Start({"/s"});
    Show();
    ASSERT_EQ(f.imgClock->Node->Name, TKX7Name("clocks02"));
    THotImage* clock = f.imgClock;
    // The face of 14:59 on the screen, at the cells where the clock image is not transparent.
    auto faceWrong = [&] {
        const TRect cell = ClockFaceRect(59);
        TKX7ImageData* face = clock->GetImage();
        int ink = 0, wrong = 0;
        for (int32_t y = 0; y < ClockFaceHeight; ++y)
            for (int32_t x = 0; x < ClockFaceWidth; ++x) {
                const uint8_t p = face->GetPixel({cell.Left + x, cell.Top + y});
                if (int32_t(p) == face->TransparentIndex())
                    continue;
                ++ink;
                wrong += Screen()->GetPixel({ClockPosition.X + x, ClockPosition.Y + y}) != p;
            }
        EXPECT_GT(ink, 0);
        return wrong;
    };
    DamageLibrary("clocks03");
    // Three o'clock comes.
    AnswerBoxesUntil(H->NowMs() + 12000);
    RunFor(3000);
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_TRUE(f.ClockOff);
    ASSERT_EQ(f.imgClock, clock);
    EXPECT_EQ(faceWrong(), 0) << "the face stays as it was";
    // The first page after five seconds, read for one; the scene moves on, the face stands.
    RunFor(9000);
    EXPECT_FALSE(f.AnimationOff);
    EXPECT_FALSE(f.PagesOff);
    EXPECT_EQ(f.ScenePhase, 1) << "a page came and went";
    EXPECT_EQ(faceWrong(), 0);
    const uint16_t flame = f.LastFlame;
    RunFor(1000);
    EXPECT_NE(f.LastFlame, flame);
    EXPECT_EQ(ErrorBoxes(), 1);
}

// The pixels of the clock's cell on the screen, row by row.
std::vector<uint8_t> ClockArea(TKX7ImageData* Screen) {
    std::vector<uint8_t> area;
    for (int32_t y = 0; y < ClockFaceHeight; ++y)
        for (int32_t x = 0; x < ClockFaceWidth; ++x)
            area.push_back(Screen->GetPixel({ClockPosition.X + x, ClockPosition.Y + y}));
    return area;
}

TEST_F(SaverTest, AStoppedClockKeepsTheFaceOnShowThroughPagesAndNewBackgrounds) {
    WritePrefs(QuickPages);
    // The background takes the face of 14:37; the face on show moves on to 14:59 before the
    // image of three o'clock goes missing.
    TFormSS& f = Start({"/s"});
    Show();
    H->SetLocalTime(BackendLocalTime{2026, 12, 14, 14, 59, 58, 0, 1});
    DamageLibrary("clocks03");
    AnswerBoxesUntil(H->NowMs() + 4000);
    RunFor(3000);
    ASSERT_TRUE(f.ClockOff);
    ASSERT_EQ(f.PageState, 0) << "no page yet";
    const std::vector<uint8_t> before = ClockArea(Screen());
    ASSERT_NE(before, ClockArea(f.imgScene->GetImage())) << "the background has an older face";
    // A page comes and goes.
    RunUntil([&] { return f.ScenePhase == 1 && f.PageState == 0; });
    ASSERT_EQ(f.ScenePhase, 1);
    EXPECT_EQ(ClockArea(Screen()), before);
    // The dark phase brings a new background; the day one comes back after it.
    RunUntil([&] { return f.ScenePhase == DarkPhase && f.PageState == 0; }, 120000);
    ASSERT_EQ(f.ScenePhase, DarkPhase);
    const TRect cell = ClockFaceRect(59);
    TKX7ImageData* face = f.imgClock->GetImage();
    int wrong = 0;
    for (int32_t y = 0; y < ClockFaceHeight; ++y)
        for (int32_t x = 0; x < ClockFaceWidth; ++x) {
            const uint8_t p = face->GetPixel({cell.Left + x, cell.Top + y});
            if (int32_t(p) != face->TransparentIndex())
                wrong += Screen()->GetPixel({ClockPosition.X + x, ClockPosition.Y + y}) != p;
        }
    EXPECT_EQ(wrong, 0) << "the dark background shows the kept face";
    RunUntil([&] { return f.ScenePhase == 0 && f.PageState == 0; }, 30000);
    ASSERT_EQ(f.ScenePhase, 0);
    EXPECT_EQ(ClockArea(Screen()), before);
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_FALSE(f.AnimationOff || f.PagesOff);
}

} // namespace
} // namespace scenetest
