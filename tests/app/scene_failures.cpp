// Images that cannot be had in the middle of a run: the background of a new phase. The saver
// reports it once, keeps what it shows, and still closes.
#include "app/scene_fixture.h"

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
    TFakePasswordState* state = system.Install(VLS_FAKE_PASSWORD_LIB, "PASSWORD.CPL");
    ASSERT_NE(state, nullptr);
    state->Answer = 0;
    system.WriteRegistry("\"ScreenSaveUsePassword\"=dword:00000001\n");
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

} // namespace
} // namespace scenetest
