// Components: ownership order, notification, destruction order, method pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Classes.h"

namespace {

// Records what happens to small test components as they are created, linked and freed, and
// compares the record with the expected order. The probes write to this one list from their
// destructors and notifications, because a freed probe can no longer be asked. The fixture empties
// it before each test, as probes on the stack still add entries when the previous test ends.
std::vector<std::string> Log;

class TProbe : public TComponent {
public:
    TProbe(TComponent* AOwner, std::string N) : TComponent(AOwner), Label(std::move(N)) {}
    // The ending tells whether the component was still in its owner's list at this moment: "owned"
    // when it is freed directly, "free" when it has no owner or the owner took it out first.
    ~TProbe() override { Log.push_back("destroy " + Label + (Owner() ? " owned" : " free")); }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // The cast succeeds only while the other object is still a full TProbe. Once its
        // destructor body has run and the base destructor is at work, the cast gives null and
        // nothing is logged.
        if (auto* p = dynamic_cast<TProbe*>(AComponent); p && Operation == opRemove && p != this)
            Log.push_back(Label + " hears " + p->Label);
        // Compares addresses only, so this works even when the cast above fails.
        if (AComponent == Watched)
            Watched = nullptr;
    }
    void Hello(TObject*) { Log.push_back("hello " + Label); }
    void Other(TObject*) {}
    std::string Label;
    TComponent* Watched = nullptr;
};

class Components : public ::testing::Test {
protected:
    void SetUp() override { Log.clear(); }
};

TEST_F(Components, OwnerKeepsCreationOrderAndDesignStateIsOff) {
    TProbe owner(nullptr, "o");
    // Not deleted here: the owner on the stack frees it at the end of the test.
    auto* a = new TProbe(&owner, "a");
    auto* b = new TProbe(&owner, "b");
    ASSERT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(0), a);
    EXPECT_EQ(owner.Components(1), b);
    EXPECT_EQ(b->Owner(), &owner);
    EXPECT_EQ(owner.ComponentState() & csDesigning, 0u);
}

TEST_F(Components, OwnedAreFreedLastFirstEachOutOfItsOwnerAndSiblingsHear) {
    auto* owner = new TProbe(nullptr, "o");
    new TProbe(owner, "a");
    new TProbe(owner, "b");
    new TProbe(owner, "c");
    owner->Free();
    // The owner's own destructor body runs first, as every derived body runs before its base.
    const std::vector<std::string> want = {"destroy o free", "b hears c", "a hears c",
                                           "destroy c free", "a hears b", "destroy b free",
                                           "destroy a free"};
    EXPECT_EQ(Log, want);
}

TEST_F(Components, FreeingOneOwnedComponentTellsTheOthersAndLeavesTheList) {
    TProbe owner(nullptr, "o");
    auto* a = new TProbe(&owner, "a");
    auto* b = new TProbe(&owner, "b");
    a->Watched = b;
    b->Free();
    EXPECT_EQ(a->Watched, nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), a);
}

TEST_F(Components, FreeNotificationAcrossOwnersWorksBothWays) {
    TProbe left(nullptr, "L"), right(nullptr, "R");
    auto* x = new TProbe(&left, "x");
    auto* y = new TProbe(&right, "y");
    x->Watched = y;
    y->Watched = x;
    // Only x asks to be told, yet the link must be dropped on both sides when y goes.
    x->FreeNotification(y);
    y->Free();
    EXPECT_EQ(x->Watched, nullptr);
    // The link is gone: freeing x now must not reach the freed y.
    x->Free();
    // x was still in the list of "left" when its destructor ran, hence "owned".
    EXPECT_EQ(Log.back(), "destroy x owned");
}

TEST_F(Components, RemovedFreeNotificationIsNotSent) {
    TProbe x(nullptr, "x");
    auto* y = new TProbe(nullptr, "y");
    x.Watched = y;
    x.FreeNotification(y);
    x.RemoveFreeNotification(y);
    y->Free();
    // No notification came, so the old address is still there; it is compared but must not be
    // followed.
    EXPECT_EQ(x.Watched, y);
}

TEST_F(Components, NotificationReachesComponentsOfComponents) {
    TProbe owner(nullptr, "o");
    auto* mid = new TProbe(&owner, "m");
    // "d" belongs to "m", not to "o", so it hears of "g" only if "m" passes the notification on to
    // its own components.
    auto* deep = new TProbe(mid, "d");
    auto* gone = new TProbe(&owner, "g");
    deep->Watched = gone;
    gone->Free();
    EXPECT_EQ(deep->Watched, nullptr);
}

TEST_F(Components, MethodPointersCompareByCodeAndCallTheirObject) {
    TProbe a(nullptr, "a"), b(nullptr, "b");
    TNotifyEvent ea(&a, &TProbe::Hello), eb(&b, &TProbe::Hello), other(&a, &TProbe::Other);
    // Equality looks at the method alone: a and b differ as objects, while the pair below shares
    // its object and differs in the method.
    EXPECT_TRUE(ea == eb);
    EXPECT_FALSE(ea == other);
    EXPECT_FALSE(TNotifyEvent().Assigned());
    EXPECT_TRUE(TNotifyEvent() == TNotifyEvent(nullptr));
    // The argument is only the sender; the call runs on b, the object bound to the event.
    eb(&a);
    EXPECT_EQ(Log, std::vector<std::string>{"hello b"});
}

} // namespace
