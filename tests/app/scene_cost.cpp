// What a tick costs on a 1920 x 1080 screen: the damage it leaves for the next flush (all
// the scene control presents) is a few small sprites, not the screen, and none at all when
// nothing moved.
#include "app/scene_fixture.h"

#include "display/ArtTables.h"
#include "platform/system/Clock.h"

namespace scenetest {
namespace {

// The pixels inside any damage rectangle, and those of them outside Except.
int64_t DamageArea(TKX7ImageData* Image, const TRect& Except = TRect{0, 0, 0, 0}) {
    std::vector<uint8_t> hit(size_t(Image->Width) * Image->Height);
    for (TVynNode* n = Image->Damage.Head; n; n = n->Next) {
        const TRect r = static_cast<TDamageNode*>(n)->Rect;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                hit[size_t(y) * Image->Width + x] =
                    !(x >= Except.Left && x < Except.Right && y >= Except.Top && y < Except.Bottom);
    }
    return std::count(hit.begin(), hit.end(), 1);
}

// The desk (cake and desk item) on the screen image, drawn again where a light reached it.
TRect DeskOnScreen(const TFormSS& F) {
    return TRect{F.ToScreen(CakePositions[4].X), F.ToScreen(CakePositions[1].Y),
                 F.ToScreenUp(DeskItemPositions[3].X + 113),
                 F.ToScreenUp(DeskItemPositions[1].Y + 114)};
}

class TickCostTest : public SaverTest {
protected:
    TFormSS& StartFullHd() {
        H->SetScreenSize(1920, 1080);
        TFormSS& f = Start({"/s"});
        Show();
        RunTicks(10);
        return f;
    }
    void TickAt(TFormSS& F, uint32_t Slot) {
        H->AdvanceMs(StartTime + Slot * 50 - timeGetTime());
        Screen()->ClearDamage();
        IdleSeen = true;
        F.tmrSceneTimer(nullptr);
    }
};

// The moving parts of a tick (fire, pendulum, clock, lights) take well under 5% of the screen
// image; the desk, drawn again only inside what they damaged, adds no rectangle of its own.
TEST_F(TickCostTest, ATypicalTickDamagesOnlyWhatItDrew) {
    TFormSS& f = StartFullHd();
    const int64_t screen = int64_t(Screen()->Width) * Screen()->Height;
    const TRect desk = DeskOnScreen(f);
    const int64_t deskArea = int64_t(desk.Right - desk.Left) * (desk.Bottom - desk.Top);
    int64_t worst = 0, worstMoving = 0;
    // Slot 0 of a multiple of 3, 7 and 23: fire, pendulum and clock all step.
    uint32_t slot = (timeGetTime() - StartTime) / 50 + 1;
    for (int i = 0; i < 60; ++i, ++slot) {
        TickAt(f, slot);
        worst = std::max(worst, DamageArea(Screen()));
        worstMoving = std::max(worstMoving, DamageArea(Screen(), desk));
    }
    EXPECT_LT(worstMoving * 100, screen * 5) << worstMoving << " of " << screen;
    EXPECT_LE(worst, worstMoving + deskArea);
}

// Nothing moved, so nothing was drawn over the desk either: the next flush has nothing to send.
TEST_F(TickCostTest, ATickWithNothingDueDamagesNothing) {
    TFormSS& f = StartFullHd();
    for (TLightState& l : f.Lights)
        l.Countdown = 100;
    uint32_t slot = (timeGetTime() - StartTime) / 50 + 1;
    // A slot after one that calls for nothing: 3 * 7 * 23 + 1 divides by none of them.
    while (slot % 3 == 1 || slot % 7 == 1 || slot % 23 == 1 || (slot - 1) % 3 == 0 ||
           (slot - 1) % 7 == 0 || (slot - 1) % 23 == 0)
        ++slot;
    TickAt(f, slot - 1);
    TickAt(f, slot);
    EXPECT_FALSE(Screen()->HasDamage());
}

} // namespace
} // namespace scenetest
