// What a tick costs: with no damage it draws nothing and allocates nothing; with a 50 x 48
// damaged rectangle of a 1920 x 1080 screen image it converts and presents that rectangle,
// not the screen. Counts every allocation of this test program (plain build only).
#include "graphicarea_fixture.h"

#include "../support/CountingNew.h"

namespace scenetest {
namespace {

class SceneCost : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        H->SetScreenSize(1920, 1080);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 1920, 1080);
        Area->SetBounds(0, 0, 1920, 1080);
        ASSERT_NE(Area->GetImage(), nullptr);
        ShowForm();
        ASSERT_FALSE(Area->Image->HasDamage());
        Fb()->Changed.clear();
    }
    int64_t ChangedPixels() {
        int64_t n = 0;
        for (const TRect& r : Fb()->Changed)
            n += int64_t(r.Right - r.Left) * (r.Bottom - r.Top);
        return n;
    }
};

TEST_F(SceneCost, TickWithoutDamageDrawsAndAllocatesNothing) {
    ASSERT_EQ(Area->Image->Width, 1920);
    Timer->Timer(); // warm: nothing of the first tick is left to make
    const long before = Allocations.load();
    for (int i = 0; i < 10; ++i)
        Timer->Timer();
    if (VLS_COUNT_ALLOCATIONS) {
        EXPECT_EQ(Allocations.load() - before, 0);
    }
    EXPECT_EQ(ChangedPixels(), 0);
    EXPECT_FALSE(Area->Canvas()->HandleAllocated()) << "no context was even made";
    EXPECT_EQ(Form->Ticks, 11);
}

TEST_F(SceneCost, SmallDamageOfAScreenImageShowsOnlyItsPixels) {
    Area->GetImage()->FillRect(TRect{700, 500, 750, 548}, 99);
    Timer->Timer();
    EXPECT_FALSE(Area->Image->HasDamage());
    EXPECT_EQ(ChangedPixels(), 50 * 48);
    EXPECT_EQ(AtImage(700, 500), Colour(99));
    EXPECT_EQ(AtImage(749, 547), Colour(99));
    // What the loop presents is that rectangle and no more.
    const NativeWindow native = H->NewestWindow();
    const int32_t presents = H->Find(native)->PresentCount;
    PresentChanges();
    EXPECT_EQ(H->Find(native)->PresentCount, presents + 1);
    EXPECT_EQ(H->ScreenPixel(native, 720, 520), Colour(99));
    EXPECT_TRUE(Fb()->Changed.empty());
}

} // namespace
} // namespace scenetest
