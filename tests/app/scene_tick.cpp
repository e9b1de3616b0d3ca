// The scene's tick: its gate, the animation slots, the ticks while a page is up, the grace
// ticks, the mouse-move counter, refused closes and a check that raises, the music state
// stored at a close, the end-of-song notice, failing steps and deadlines across the tick
// counter's wrap.
#include "app/scene_fixture.h"

#include "music/AppMusic.h"
#include "music/MidiPlay.h"
#include "platform/system/Clock.h"
#include "platform/system/SysUtils.h"
#include "platform/system/WinTypes.h"

namespace scenetest {
namespace {

class TickTest : public SaverTest {
protected:
    TFormSS& StartShown(std::initializer_list<const char*> Args = {"/s"}) {
        TFormSS& f = Start(Args);
        Show();
        return f;
    }
    // One tick by hand, as if the application had just been idle.
    void Tick(TFormSS& F) {
        IdleSeen = true;
        F.tmrSceneTimer(nullptr);
    }
    struct TSteps {
        bool Flame, Swing, Clock;
    };
    // Which animations one tick stepped: a flame always changes frame, the pendulum moves or
    // turns, and a clock step writes the face marker.
    TSteps TickAndSee(TFormSS& F) {
        const uint16_t flame = F.LastFlame, swing = F.LastSwing;
        const bool rising = F.PendulumRising;
        F.ClockMinute = 255;
        Tick(F);
        return {F.LastFlame != flame, F.LastSwing != swing || F.PendulumRising != rising,
                F.ClockMinute != 255};
    }
};

TEST_F(TickTest, SlotsStepEachAnimationAtMostOncePerTick) {
    TFormSS& f = StartShown();
    LastSlot = 0;
    // The first working tick covers slots 0 to 19: everything steps.
    H->AdvanceMs(1000 - (timeGetTime() - StartTime));
    TSteps s = TickAndSee(f);
    EXPECT_TRUE(s.Flame && s.Swing && s.Clock);
    EXPECT_EQ(LastSlot, 20u);
    // Slot 20 alone is due for nothing.
    H->AdvanceMs(50);
    s = TickAndSee(f);
    EXPECT_FALSE(s.Flame || s.Swing || s.Clock);
    // 400 ms late: slots 21 to 28 hold three flame slots, one swing, one clock, but each
    // animation makes one step.
    H->AdvanceMs(400);
    const uint16_t swing = f.LastSwing;
    s = TickAndSee(f);
    EXPECT_TRUE(s.Flame && s.Swing && s.Clock);
    EXPECT_LE(std::abs(int(f.LastSwing) - int(swing)), 1);
    EXPECT_EQ(LastSlot, 29u);
}

TEST_F(TickTest, ATickWithoutAnIdlePassOrDuringACloseIsDropped) {
    TFormSS& f = StartShown();
    Tick(f);
    const int32_t grace = f.GetGraceTicks();
    EXPECT_FALSE(IdleSeen);
    H->AdvanceMs(55);
    f.tmrSceneTimer(nullptr);
    EXPECT_EQ(f.GetGraceTicks(), grace);
    f.Closing = true;
    Tick(f);
    EXPECT_EQ(f.GetGraceTicks(), grace);
    EXPECT_TRUE(IdleSeen); // left as it was
}

TEST_F(TickTest, KeysCloseOnlyAfterFiveTicksSinceStartOrSinceASongCameDue) {
    TFormSS& f = StartShown();
    RunTicks(3);
    H->KeyDown(Window, VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_FALSE(f.Closing);
    RunTicks(2);
    // A song start comes due: the grace count starts again.
    f.MusicStartTime = GetTickCount();
    RunUntil([&] { return f.MusicStartTime == 0; });
    EXPECT_EQ(f.GetGraceTicks(), 0);
    RunTicks(4);
    H->KeyDown(Window, VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
    RunTicks(1);
    H->MouseButton(Window, 1, true, 20, 20);
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(TickTest, SingleMovesDieAwayAndContinuedMovementCloses) {
    StartShown();
    // No song comes due meanwhile, which would start the grace period again.
    FormSS->MusicStartTime = 0;
    RunTicks(6);
    for (int i = 0; i < 3; ++i) {
        H->MouseMove(Window, 100 + i, 100);
        RunFor(500);
    }
    EXPECT_EQ(FormSS->MouseMoves, 0);
    EXPECT_FALSE(Application->Terminated());
    int moves = 0;
    while (!Application->Terminated() && moves < 50) {
        H->MouseMove(Window, 200 + moves, 100);
        Application->ProcessMessages(); // the move, then one idle pass before the next
        Application->HandleMessage();
        ++moves;
    }
    EXPECT_TRUE(Application->Terminated());
    // Each move adds 2 and each idle pass takes 1: the seventh move finds the counter at 6.
    EXPECT_EQ(moves, 7);
}

TEST_F(TickTest, TheMoveCounterStepsExactlyWithEachMoveAndIdlePass) {
    TFormSS& f = StartShown();
    struct {
        int32_t Grace;
        char Input; // 'm' a move, 'i' an idle pass
        uint16_t Moves;
        bool Closes;
    } table[] = {
        {4, 'i', 0, false}, // never below 0
        {4, 'm', 2, false}, {4, 'm', 4, false},
        {4, 'm', 6, false}, {4, 'm', 8, false}, // within the grace period a move only counts
        {4, 'i', 7, false}, {4, 'i', 6, false},
        {5, 'i', 5, false}, {5, 'm', 7, false}, // below 6 it counts
        {5, 'i', 6, false}, {5, 'm', 6, true},  // at 6, after the grace period, it closes
    };
    int step = 0;
    for (const auto& row : table) {
        SCOPED_TRACE(step++);
        ASSERT_FALSE(f.Closing);
        f.SetGraceTicks(row.Grace);
        if (row.Input == 'm') {
            f.FormMouseMove(nullptr, 0, 10, 10);
        } else {
            bool done = false;
            f.AppIdle(nullptr, done);
            EXPECT_TRUE(done);
        }
        EXPECT_EQ(f.MouseMoves, row.Moves);
        EXPECT_EQ(f.Closing, row.Closes);
    }
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(TickTest, MouseMovementNeverClosesThePreview) {
    const std::string id = std::to_string(H->AddForeignWindow(u"preview", 152, 112));
    StartShown({"/p", id.c_str()});
    RunTicks(6);
    for (int i = 0; i < 40; ++i) {
        H->MouseMove(Window, i % 100, 5);
        Application->ProcessMessages();
    }
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(FormSS->MouseMoves, 0);
    H->KeyDown(Window, 'A');
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(TickTest, ARefusedCloseLeavesTheSceneRunningAndRestartsTheGraceCount) {
    TFakeSystem system(Dirs);
    TFakePasswordState* state = system.SetRefusingPassword();
    ASSERT_NE(state, nullptr);
    TFormSS& f = StartShown();
    RunTicks(6);
    H->KeyDown(Window, VK_SPACE);
    Application->ProcessMessages();
    EXPECT_EQ(state->Verifies, 1);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_FALSE(f.Closing);
    EXPECT_EQ(f.GetGraceTicks(), 0);
    EXPECT_TRUE(Preferences->PlayMusic) << "a refused close stores no music state";
    RunTicks(3);
    EXPECT_EQ(f.GetGraceTicks(), 3);
    H->KeyDown(Window, VK_SPACE);
    Application->ProcessMessages();
    EXPECT_EQ(state->Verifies, 1); // within the new grace period: not even asked
    RunTicks(2);
    state->Answer = 1;
    H->KeyDown(Window, VK_SPACE);
    Application->ProcessMessages();
    EXPECT_EQ(state->Verifies, 2);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Preferences->PlayMusic) << "no sound device: the agreed close stores music off";
}

// A backend whose cursor cannot be shown while Failures lasts: the password check, which shows
// the cursor first, then raises.
class TCursorFailsBackend : public THeadlessBackend {
public:
    int Failures = 0;
    void SetCursorVisible(bool Visible) override {
        if (Failures > 0) {
            --Failures;
            throw Exception(u"the cursor cannot be shown");
        }
        THeadlessBackend::SetCursorVisible(Visible);
    }
};

class RaisingCheckTest : public TickTest {
protected:
    std::unique_ptr<THeadlessBackend> MakeBackend() override {
        return std::make_unique<TCursorFailsBackend>();
    }
};

TEST_F(RaisingCheckTest, ACheckThatRaisesRefusesTheCloseAndIsReportedOnce) {
    TFormSS& f = StartShown();
    RunTicks(6);
    static_cast<TCursorFailsBackend*>(H)->Failures = 1;
    bool closing = true;
    int32_t grace = -1;
    // The box is answered as soon as it waits; what the form holds then, the refusal left.
    H->At(H->NowMs() + 1, [&] {
        closing = f.Closing;
        grace = f.GetGraceTicks();
        H->KeyDown(H->NewestWindow(), VK_RETURN);
    });
    H->KeyDown(Window, VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_TRUE(H->TextDrawn(u"the cursor cannot be shown"));
    EXPECT_FALSE(closing);
    EXPECT_EQ(grace, 0);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(Preferences->PlayMusic);
    // The scene ticks on, and after a new grace period a key closes.
    RunTicks(5);
    EXPECT_EQ(f.GetGraceTicks(), 5);
    H->KeyDown(Window, VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ErrorBoxes(), 1);
}

struct TMusicCloseCase {
    const char* Name;
    bool Preview;
    bool Stored;
};

class MusicAtCloseTest : public TickTest, public ::testing::WithParamInterface<TMusicCloseCase> {};

TEST_P(MusicAtCloseTest, OnlyTheSaversAgreedCloseStoresWhetherMusicCouldPlay) {
    WritePrefs("PlayMusic=1\r\n");
    const std::string id = std::to_string(H->AddForeignWindow(u"preview", 152, 112));
    if (GetParam().Preview)
        StartShown({"/p", id.c_str()});
    else
        StartShown({"/s"});
    RunTicks(6);
    ASSERT_TRUE(Preferences->PlayMusic);
    H->KeyDown(Window, VK_ESCAPE);
    Application->ProcessMessages();
    ASSERT_TRUE(Application->Terminated());
    // There is no sound device.
    EXPECT_EQ(Preferences->PlayMusic, GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(Modes, MusicAtCloseTest,
                         ::testing::Values(TMusicCloseCase{"saver", false, false},
                                           TMusicCloseCase{"preview", true, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TickTest, OnlyTheEndOfACurrentSongSchedulesTheNext) {
    TFormSS& f = Start({"/s"});
    TMidiPlayer* player = MidiPlayer.load();
    ASSERT_NE(player, nullptr);
    f.MusicStartTime = 0;
    // A notice for a player that was stopped.
    player->Current = -1;
    f.MusicNotify(nullptr);
    EXPECT_EQ(f.MusicStartTime, 0u);
    player->Current = 1;
    f.MusicNotify(nullptr);
    EXPECT_EQ(f.MusicStartTime, GetTickCount() + 2000);
}

TEST_F(TickTest, WhileAPageIsUpNothingIsDrawnAndTheSlotsAreUsedUp) {
    TFormSS& f = StartShown();
    // A mouse that is due, and a page that stays up.
    f.SetScenePhase(8);
    f.PageState = 2;
    f.NextPageTime = GetTickCount() + 100000;
    H->AdvanceMs(5000);
    const int8_t frame = f.MouseFrame;
    const uint32_t mouseDue = f.NextMouseTime;
    const uint16_t flame = f.LastFlame;
    Screen()->ClearDamage();
    Tick(f);
    EXPECT_FALSE(Screen()->HasDamage());
    EXPECT_EQ(f.LastFlame, flame);
    EXPECT_EQ(f.MouseFrame, frame);
    EXPECT_EQ(f.NextMouseTime, mouseDue);
    EXPECT_EQ(LastSlot, (timeGetTime() - StartTime) / 50);
    // The page goes: the slots that passed under it are gone, so nothing is due.
    f.PageState = 0;
    const TSteps s = TickAndSee(f);
    EXPECT_FALSE(s.Flame || s.Swing || s.Clock);
    EXPECT_NE(f.NextMouseTime, mouseDue) << "the mouse steps again";
}

TEST_F(TickTest, DeadlinesHoldAcrossTheWrapOfTheTickCounter) {
    EXPECT_TRUE(DeadlinePassed(0xFFFFFFF0u, 0x10u));
    EXPECT_FALSE(DeadlinePassed(0x10u, 0xFFFFFFF0u));
    EXPECT_TRUE(DeadlinePassed(5, 5));
    TFormSS& f = StartShown();
    // Put the clock just before the wrap; the mouse of phase 8 comes due 4000 ms later.
    H->AdvanceMs(0x100000000ull - (GetTickCount() + 1000));
    f.SetScenePhase(8);
    EXPECT_LT(f.NextMouseTime, 5000u);
    RunFor(3000);
    EXPECT_EQ(f.MouseFrame, 7);
    const uint32_t due = f.NextMouseTime;
    RunFor(3000);
    // It stepped after the wrap, and its next deadline lies after it.
    EXPECT_TRUE(DeadlinePassed(due, f.NextMouseTime) && f.NextMouseTime != due);
    EXPECT_GT(f.NextMouseTime, GetTickCount());
}

TEST_F(TickTest, AStepThatRaisesIsReportedOnceAndSwitchedOff) {
    TFormSS& f = StartShown();
    // The mouse layer goes away under a phase with a mouse: its next step cannot find it.
    f.SetScenePhase(8);
    Screen()->RemoveLayer(f.imgDesk->GetImage());
    H->KeyToNewestAt(H->NowMs() + 4200, VK_RETURN);
    RunFor(5000);
    EXPECT_TRUE(f.AnimationOff);
    EXPECT_EQ(ErrorBoxes(), 1);
    // The scene still ticks and closes.
    RunTicks(6);
    H->KeyDown(Window, VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
}

} // namespace
} // namespace scenetest
