// One pass of the message loop with nothing to do (no message, one idle event, the wait for
// the next timer) allocates nothing. Counts every allocation of this test program.
#include "forms_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "../support/CountingNew.h"

namespace {

class TIdler : public TObject {
public:
    int Idles = 0, Ticks = 0;
    void Idle(TObject*, bool& Done) {
        ++Idles;
        Done = true;
    }
    void Tick(TObject*) { ++Ticks; }
};

using LoopAllocation = FormsTest;

TEST_F(LoopAllocation, AnIdlePassAllocatesNothing) {
    if (!VLS_COUNT_ALLOCATIONS)
        GTEST_SKIP() << "allocations are counted in the plain build";
    TForm* form = nullptr;
    Application->CreateForm(form);
    TIdler idler;
    TTimer* timer = new TTimer(form);
    timer->SetInterval(55);
    timer->SetOnTimer(TNotifyEvent(&idler, &TIdler::Tick));
    Application->OnIdle = TIdleEvent(&idler, &TIdler::Idle);
    form->Show();
    for (int i = 0; i < 20; ++i)
        Application->HandleMessage();
    const int idles = idler.Idles;
    ASSERT_GT(idler.Ticks, 0);
    // Now: a pass that only idles and waits, then the tick it waited for.
    Application->ProcessMessages();
    const long before = Allocations.load();
    Application->HandleMessage();
    const long after = Allocations.load();
    EXPECT_EQ(idler.Idles, idles + 1);
    EXPECT_EQ(after - before, 0);
}

} // namespace
