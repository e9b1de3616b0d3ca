// One pass of the message loop with nothing to do (no message, one idle event, the wait for
// the next timer) allocates nothing. Counts every allocation of this test program.
#include "forms_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VLS_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLS_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef VLS_COUNT_ALLOCATIONS
#define VLS_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> Allocations{0};
}

// The sanitizer build has allocation functions of its own; counting is done in the plain build.
#if VLS_COUNT_ALLOCATIONS

// The replacements pair operator new with free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t Size) {
    ++Allocations;
    if (void* p = std::malloc(Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
    return operator new(Size);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    ++Allocations;
    return std::malloc(Size ? Size : 1);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
    return operator new(Size, std::nothrow);
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}
void operator delete[](void* P) noexcept {
    std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
    std::free(P);
}
void operator delete(void* P, const std::nothrow_t&) noexcept {
    std::free(P);
}
void operator delete[](void* P, const std::nothrow_t&) noexcept {
    std::free(P);
}
#endif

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
