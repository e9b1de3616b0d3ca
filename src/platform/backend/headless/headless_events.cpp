// Headless input, waiting and the virtual clock: injected events, scripted actions that run
// when the loop's wait lets the clock reach them, local time that follows the virtual clock.
// Includes only the headless backend's header and the standard library.
#include <chrono>
#include <limits>
#include <stdexcept>

#include "platform/backend/headless/Headless.h"
#include "platform/system/CivilDate.h"
#include "platform/system/Clock.h"

namespace {

constexpr uint64_t NsPerMs = 1000000ull;

} // namespace

void THeadlessBackend::Inject(const BackendEvent& E) {
    {
        // The inner block releases the lock before the notify, so a waiter woken by it can take
        // FLock at once.
        std::lock_guard<std::mutex> lock(FLock);
        FEvents.push_back(E);
    }
    FSignal.notify_all();
}

void THeadlessBackend::KeyDown(NativeWindow W, int32_t Key, uint32_t Shift) {
    KeyEvent(W, Key, true, false, Shift);
    KeyEvent(W, Key, false, false, Shift);
}

void THeadlessBackend::KeyEvent(NativeWindow W, int32_t Key, bool Down, bool Repeat,
                                uint32_t Shift) {
    BackendEvent e;
    e.Kind = Down ? EventKind::KeyDown : EventKind::KeyUp;
    e.Window = W;
    e.Key = Key;
    e.Shift = Shift;
    // A release never counts as a repeat, whatever the caller passed.
    e.Repeat = Down && Repeat;
    Inject(e);
}

void THeadlessBackend::MouseMove(NativeWindow W, int32_t X, int32_t Y, uint32_t Shift) {
    BackendEvent e;
    e.Kind = EventKind::MouseMove;
    e.Window = W;
    e.X = X;
    e.Y = Y;
    e.Shift = Shift;
    Inject(e);
}

void THeadlessBackend::MouseButton(NativeWindow W, int32_t Button, bool Down, int32_t X,
                                   int32_t Y) {
    BackendEvent e;
    e.Kind = Down ? EventKind::MouseDown : EventKind::MouseUp;
    e.Window = W;
    e.Button = Button;
    e.X = X;
    e.Y = Y;
    Inject(e);
}

void THeadlessBackend::Wheel(NativeWindow W, int32_t Delta, int32_t X, int32_t Y) {
    BackendEvent e;
    e.Kind = EventKind::MouseWheel;
    e.Window = W;
    e.WheelDelta = Delta;
    e.X = X;
    e.Y = Y;
    Inject(e);
}

void THeadlessBackend::At(uint64_t AtMs, std::function<void()> Action) {
    // Actions set for the same millisecond run in the order they were added, as the multimap keeps
    // equal keys in insertion order.
    std::lock_guard<std::mutex> lock(FLock);
    FScript.emplace(AtMs, std::move(Action));
}

void THeadlessBackend::KeyToNewestAt(uint64_t AtMs, int32_t Key) {
    // The newest window is looked up when the action runs, so a box opened after this call still
    // gets the key.
    At(AtMs, [this, Key] { KeyDown(NewestWindow(), Key); });
}

void THeadlessBackend::Wake() {
    BackendEvent e;
    e.Kind = EventKind::Wake;
    Inject(e);
}

bool THeadlessBackend::WaitEvent(BackendEvent& Event, int32_t TimeoutMs) {
    std::unique_lock<std::mutex> lock(FLock);
    // A wait without limit puts every scripted action within reach. Otherwise the target is
    // absolute: at 1000 ms with a timeout of 50 it is 1050 ms, in nanoseconds.
    const uint64_t target = TimeoutMs < 0 ? std::numeric_limits<uint64_t>::max()
                                          : FNowNs.load() + uint64_t(TimeoutMs) * NsPerMs;
    for (;;) {
        // Queued events go first and leave the clock where it is; scripted actions, even overdue
        // ones, wait until the queue is empty.
        if (!FEvents.empty()) {
            Event = FEvents.front();
            FEvents.pop_front();
            return true;
        }
        if (!FScript.empty() && FScript.begin()->first * NsPerMs <= target) {
            auto it = FScript.begin();
            const uint64_t at = it->first * NsPerMs;
            // Taken out of the map before the lock is released, since the action may itself call
            // At and change FScript.
            std::function<void()> action = std::move(it->second);
            FScript.erase(it);
            // An overdue action runs at the present time; the clock is not set back to its mark.
            if (at > FNowNs.load()) {
                FNowNs = at;
                NotifyClockChanged();
            }
            // Inject and At take FLock, which is not recursive, so an action that calls them would
            // deadlock if it were still held here.
            lock.unlock();
            action();
            lock.lock();
            // The action may have posted messages the layer must see before waiting on.
            if (!FEvents.empty())
                continue;
            // This can come before the timeout is used up: from 1000 ms with a timeout of 50 and
            // an action at 1010, the wait ends with the clock at 1010.
            return false;
        }
        if (TimeoutMs >= 0) {
            // A timed wait does not sleep: the clock jumps to the target. With a timeout of 0 it
            // normally stays put.
            if (target > FNowNs.load()) {
                FNowNs = target;
                NotifyClockChanged();
            }
            return false;
        }
        // Only another thread can end this wait now.
        if (!FSignal.wait_for(lock, std::chrono::milliseconds(StallLimitMs),
                              [this] { return !FEvents.empty(); }))
            throw std::runtime_error("headless backend: the loop waits for an event that "
                                     "nothing will send");
    }
}

void THeadlessBackend::AdvanceMs(uint64_t Ms) {
    // Scripted actions that fall due here do not run until the next WaitEvent.
    FNowNs += Ms * NsPerMs;
    NotifyClockChanged();
}

void THeadlessBackend::SetLocalTime(const BackendLocalTime& Start) {
    FLocalStart = Start;
    FLocalBaseNs = FNowNs.load();
}

BackendLocalTime THeadlessBackend::LocalTime() {
    const BackendLocalTime& s = FLocalStart;
    const int64_t startMs =
        ((DaysFromCivil(s.Year, s.Month, s.Day) * 24 + s.Hour) * 60 + s.Minute) * 60000ll +
        s.Second * 1000ll + s.Millisecond;
    const int64_t ms = startMs + static_cast<int64_t>((FNowNs.load() - FLocalBaseNs) / NsPerMs);
    // Rounds down, so times before 1970 keep a non-negative time of day: ms = -1 gives day -1 and
    // a rest of 86399999, which is 23:59:59.999.
    const int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
    int64_t rest = ms - days * 86400000;
    BackendLocalTime t;
    CivilFromDays(days, t.Year, t.Month, t.Day);
    t.Hour = static_cast<int32_t>(rest / 3600000);
    rest %= 3600000;
    t.Minute = static_cast<int32_t>(rest / 60000);
    rest %= 60000;
    t.Second = static_cast<int32_t>(rest / 1000);
    t.Millisecond = static_cast<int32_t>(rest % 1000);
    // 1970-01-01 was a Thursday.
    t.DayOfWeek = static_cast<int32_t>(((days % 7) + 7 + 4) % 7);
    return t;
}

THeadlessBackend& Headless() {
    // Backend() installs a headless backend when none is set, so only a backend of another kind
    // gets replaced below.
    if (auto* h = dynamic_cast<THeadlessBackend*>(&Backend()))
        return *h;
    return ResetHeadless();
}

THeadlessBackend& ResetHeadless() {
    auto fresh = std::make_unique<THeadlessBackend>();
    // Taken before the move, which leaves the object at its address; the reference holds until
    // another backend is installed.
    THeadlessBackend& ref = *fresh;
    SetBackend(std::move(fresh));
    return ref;
}
