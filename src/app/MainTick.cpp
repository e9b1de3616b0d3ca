// The scene's tick and the rules by which the saver closes: the idle gate, the animation
// slots, the page and music steps, keys, buttons, mouse movement, the close query and the
// desktop's end request.
// Includes Main.h and the platform's clocks.
#include "app/Main.h"
#include "platform/system/Clock.h"

bool IdleSeen = false;
uint32_t LastSlot = 0;

namespace {
// The animation slot of 50 ms that Now falls in, counted from the start.
constexpr uint32_t SlotMs = 50;
// The fire (or candle), the pendulum (or embers) and the clock step on the slots divisible by
// their periods.
constexpr uint32_t FlamePeriod = 3;
constexpr uint32_t SwingPeriod = 7;
constexpr uint32_t ClockPeriod = 23;
// Working ticks after the start, a refused close or a song start before input may close.
constexpr int32_t GraceLimit = 5;
// The mouse-move counter at which a move closes; each move adds MoveWeight.
constexpr uint16_t MovesToClose = 6;
constexpr uint16_t MoveWeight = 2;

// Whether a slot number divisible by Period lies in the N slots from First on.
bool SlotDue(uint32_t First, uint32_t N, uint32_t Period) {
    if (N >= Period)
        return true;
    for (uint32_t i = 0; i < N; ++i)
        if ((First + i) % Period == 0)
            return true;
    return false;
}

// Clears a flag on every way out of the tick.
struct TTickGuard {
    bool& Flag;
    explicit TTickGuard(bool& F) : Flag(F) { Flag = true; }
    ~TTickGuard() { Flag = false; }
};

// A close refused: the scene runs on, and input may ask again after a new grace period.
void RefuseClose(TFormSS& Form, bool& CanClose) {
    CanClose = false;
    Form.SetGraceTicks(0);
    Form.Closing = false;
}
} // namespace

uint32_t DeadlineAfter(uint32_t Delay) {
    const uint32_t t = GetTickCount() + Delay;
    // 0 stands for "none".
    return t != 0 ? t : 1;
}

void TFormSS::tmrSceneTimer(TObject*) {
    if (!IdleSeen || imgScene == nullptr || Closing || InTick || !SceneReady)
        return;
    // Before anything else: a modal box opened below pumps this timer, and must not tick.
    TTickGuard running(InTick);
    IdleSeen = false;
    SetGraceTicks(GetGraceTicks() + 1);
    const uint32_t now = timeGetTime();
    const uint32_t slot = (now - StartTime) / SlotMs;
    const int32_t passed = static_cast<int32_t>(slot - LastSlot);
    const uint32_t n = passed > 0 ? static_cast<uint32_t>(passed) : 0;
    // However late the tick, each animation steps at most once.
    const bool flame = SlotDue(LastSlot, n, FlamePeriod);
    const bool swing = SlotDue(LastSlot, n, SwingPeriod);
    const bool clock = SlotDue(LastSlot, n, ClockPeriod);
    LastSlot = slot;

    if (PageState == 0 && !AnimationOff)
        RunStep(*this, AnimationOff, [&] {
            if (!DrawNextFrame(flame, swing, clock))
                return;
            if (NextMouseTime != 0 && DeadlinePassed(NextMouseTime, now))
                AnimateMouse();
        });
    if (!PagesOff && DeadlinePassed(NextPageTime, now))
        RunStep(*this, PagesOff, [&] { StepPage(); });
    if (MusicStartTime != 0 && DeadlinePassed(MusicStartTime, now)) {
        MusicStartTime = 0;
        SetGraceTicks(0);
        if (!MusicOff)
            RunStep(*this, MusicOff, [&] { StartDueSong(); });
    }
}

void TFormSS::AppIdle(TObject*, bool& Done) {
    if (MouseMoves > 0)
        SetMouseMoves(static_cast<uint16_t>(MouseMoves - 1));
    IdleSeen = true;
    Done = true;
}

void TFormSS::FormKeyDown(TObject*, WORD&, TShiftState) {
    if ((ModeFlags & (mfPreview | mfSaver)) != 0 && GetGraceTicks() >= GraceLimit)
        RequestClose();
}

void TFormSS::FormMouseDown(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    if (GetGraceTicks() >= GraceLimit)
        RequestClose();
}

void TFormSS::FormMouseMove(TObject*, TShiftState, int32_t, int32_t) {
    if ((ModeFlags & mfSaver) == 0)
        return;
    if (GetGraceTicks() < GraceLimit || MouseMoves < MovesToClose)
        SetMouseMoves(static_cast<uint16_t>(MouseMoves + MoveWeight));
    else
        RequestClose();
}

void TFormSS::RequestClose() {
    Closing = true;
    Close();
}

void TFormSS::FormCloseQuery(TObject*, bool& CanClose) {
    bool agreed = false;
    try {
        agreed = ScrSav->VerifyPassword();
    } catch (...) {
        // A check that fails refuses the close; its failure goes on to the error box.
        RefuseClose(*this, CanClose);
        throw;
    }
    if (!agreed) {
        RefuseClose(*this, CanClose);
        return;
    }
    StoreMusicState();
    CanClose = true;
}

void TFormSS::FormEndRequest(TObject*) {
    // The request comes from the desktop, not from the person at the screen: no password is
    // asked, and the close goes on as an agreed one.
    Closing = true;
    StoreMusicState();
    CloseAgreed();
}

void TFormSS::SetGraceTicks(int32_t Value) {
    if (Tag != Value)
        Tag = Value;
}

void TFormSS::SetMouseMoves(uint16_t Value) {
    if (MouseMoves != Value)
        MouseMoves = Value;
}
