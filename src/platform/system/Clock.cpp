// Clocks over the backend's time sources, date arithmetic, and the clock-change wait that
// Sleep and the multimedia timer use. Includes Clock.h, Backend.h and Exceptions.h.
#include "platform/system/Clock.h"
#include "platform/system/CivilDate.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/backend/Backend.h"
#include "platform/system/Exceptions.h"

namespace {

// Turns the backend's nanosecond counter and local time into tick counts, day-fraction dates and a
// wait that a clock change can interrupt. The tick counts, Sleep and a fixed local time all read
// ClockNowNs, so they move together when the backend's clock jumps. Decoding first rounds a date
// to whole milliseconds, then splits it into day and time of day. Waiters share one epoch counter
// under a mutex: a caller reads ClockEpoch first, then looks at the clock, then passes that epoch
// to WaitClockChange.
constexpr int64_t kMsPerDay = 86400000;

struct ClockWaiters {
    std::mutex Lock;
    std::condition_variable Changed;
    uint64_t Epoch = 0;
};

ClockWaiters& Waiters() {
    static ClockWaiters w;
    return w;
}

// 30 December 1899, day 0 of TDateTime, counted from 1 January 1970.
const int64_t kDelphiEpoch = DaysFromCivil(1899, 12, 30);

// Milliseconds since day 0, rounded to the nearest as the system decodes.
int64_t ToMs(TDateTime t) {
    return std::llround(t * static_cast<double>(kMsPerDay));
}

// Rounds towards minus infinity where plain division truncates towards zero: one millisecond
// before day 0 gives -1 / 86400000 = 0, corrected to day -1. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct FixedLocalTime {
    std::mutex Lock;
    bool Set = false;
    TDateTime Start = 0;
    uint64_t BaseNs = 0;
};

FixedLocalTime& Fixed() {
    static FixedLocalTime f;
    return f;
}

} // namespace

uint64_t ClockNowNs() {
    return Backend().NowNs();
}

uint32_t GetTickCount() {
    return static_cast<uint32_t>(ClockNowNs() / 1000000);
}

uint32_t timeGetTime() {
    return GetTickCount();
}

bool QueryPerformanceCounter(int64_t& Count) {
    Count = static_cast<int64_t>(ClockNowNs());
    return true;
}

bool QueryPerformanceFrequency(int64_t& Frequency) {
    // One count per nanosecond, because QueryPerformanceCounter hands out ClockNowNs unscaled; the
    // two must change together.
    Frequency = 1000000000;
    return true;
}

void NotifyClockChanged() {
    ClockWaiters& w = Waiters();
    {
        // The epoch changes under the lock, so a waiter cannot test the old value and then block
        // after the notification has gone by.
        std::lock_guard<std::mutex> lock(w.Lock);
        ++w.Epoch;
    }
    w.Changed.notify_all();
}

uint64_t ClockEpoch() {
    ClockWaiters& w = Waiters();
    std::lock_guard<std::mutex> lock(w.Lock);
    return w.Epoch;
}

void WaitClockChange(uint64_t Epoch, int64_t RealTimeoutNs) {
    ClockWaiters& w = Waiters();
    std::unique_lock<std::mutex> lock(w.Lock);
    // The predicate is tested before blocking, so an epoch that is already out of date returns at
    // once, and a spurious wake-up goes back to waiting. A negative timeout counts as 0.
    w.Changed.wait_for(lock, std::chrono::nanoseconds(std::max<int64_t>(RealTimeoutNs, 0)),
                       [&] { return w.Epoch != Epoch; });
}

void Sleep(uint32_t Milliseconds) {
    if (Milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // Widened before multiplying: in 32 bits the product would overflow from 4295 ms on.
    const int64_t span = static_cast<int64_t>(Milliseconds) * 1000000;
    const uint64_t start = ClockNowNs();
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::nanoseconds(span);
    for (;;) {
        // Read before the clock: a jump between the two reads then makes the epoch stale and ends
        // the wait below at once.
        const uint64_t epoch = ClockEpoch();
        const auto elapsed = static_cast<int64_t>(ClockNowNs() - start);
        const auto realLeft = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  realEnd - std::chrono::steady_clock::now())
                                  .count();
        if (elapsed >= span || realLeft <= 0)
            return;
        // Sleep(100), woken after 10 ms of real time by a clock moved 40 ms, waits again for
        // min(60, 90) = 60 ms at most.
        WaitClockChange(epoch, std::min(span - elapsed, realLeft));
    }
}

TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day) {
    static const uint8_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    // The month range is tested before kDays is indexed with it. The table allows 29 days in
    // February; the last condition rejects that day outside leap years.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > kDays[Month - 1] ||
        (Month == 2 && Day == 29 && !leap))
        throw EConvertError(u"Invalid argument to date encode");
    // 1 January 1900 is day -25567 from 1970 and the epoch is -25569, which gives 2.
    return static_cast<TDateTime>(DaysFromCivil(Year, Month, Day) - kDelphiEpoch);
}

TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec) {
    if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999)
        throw EConvertError(u"Invalid argument to time encode");
    const int64_t ms = ((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec;
    return static_cast<TDateTime>(ms) / static_cast<TDateTime>(kMsPerDay);
}

void DecodeDate(TDateTime DateTime, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
    int64_t y = 0, m = 0, d = 0;
    // Shares ToMs with DecodeTime, so a value that rounds up to midnight gives the next day here
    // and 00:00:00.000 there.
    CivilFromDays(FloorDiv(ToMs(DateTime), kMsPerDay) + kDelphiEpoch, y, m, d);
    Year = static_cast<uint16_t>(y);
    Month = static_cast<uint16_t>(m);
    Day = static_cast<uint16_t>(d);
}

void DecodeTime(TDateTime DateTime, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
    const int64_t ms = ToMs(DateTime);
    // Stays within 0..86399999 for negative dates too, thanks to the floor. A fraction of 0.75
    // gives 64800000, which is 18:00.
    const int64_t inDay = ms - FloorDiv(ms, kMsPerDay) * kMsPerDay;
    Hour = static_cast<uint16_t>(inDay / 3600000);
    Min = static_cast<uint16_t>(inDay / 60000 % 60);
    Sec = static_cast<uint16_t>(inDay / 1000 % 60);
    MSec = static_cast<uint16_t>(inDay % 1000);
}

void SetLocalTimeStart(std::optional<TDateTime> Start) {
    FixedLocalTime& f = Fixed();
    std::lock_guard<std::mutex> lock(f.Lock);
    f.Set = Start.has_value();
    f.Start = Start.value_or(0);
    // Taken under the same lock as Start, so Now cannot pair a new start with an old base.
    f.BaseNs = ClockNowNs();
}

TDateTime Now() {
    {
        FixedLocalTime& f = Fixed();
        std::lock_guard<std::mutex> lock(f.Lock);
        if (f.Set) {
            const auto passedMs = static_cast<int64_t>((ClockNowNs() - f.BaseNs) / 1000000);
            return f.Start + static_cast<TDateTime>(passedMs) / static_cast<TDateTime>(kMsPerDay);
        }
    }
    const BackendLocalTime t = Backend().LocalTime();
    return EncodeDate(static_cast<uint16_t>(t.Year), static_cast<uint16_t>(t.Month),
                      static_cast<uint16_t>(t.Day)) +
           EncodeTime(static_cast<uint16_t>(t.Hour), static_cast<uint16_t>(t.Minute),
                      static_cast<uint16_t>(t.Second), static_cast<uint16_t>(t.Millisecond));
}

TDateTime Date() {
    return std::floor(Now());
}
