// The layer's clocks: the 32-bit millisecond counts, the high-resolution counter, the local
// date and time, and Sleep. All read the backend's time sources, which the headless backend
// makes virtual. Includes only the standard library.
#pragma once

#include <cstdint>
#include <optional>

// Milliseconds of the monotonic clock, kept in 32 bits: they wrap after 49.7 days as the
// originals do, so callers compare them unsigned.
uint32_t GetTickCount();
uint32_t timeGetTime();

// The monotonic clock in nanoseconds (its low 32 bits seed the generator); always available.
bool QueryPerformanceCounter(int64_t& Count);
bool QueryPerformanceFrequency(int64_t& Frequency);

// Waits until the layer's clock has moved on Milliseconds, or that much real time has gone,
// whichever comes first, so that a virtual clock that nobody advances cannot hold a thread
// for ever. Sleep(0) only yields.
void Sleep(uint32_t Milliseconds);

// Local date and time as days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;
TDateTime Now();
// From this call on, Now reads Start plus the time the layer's clock has moved since, in place
// of the backend's local time (a run whose picture must be repeated exactly fixes its clock
// so); nullopt returns to the backend's local time.
void SetLocalTimeStart(std::optional<TDateTime> Start);
TDateTime Date(); // today, without the time
// EConvertError for a date or time that does not exist.
TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day);
TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec);
void DecodeDate(TDateTime DateTime, uint16_t& Year, uint16_t& Month, uint16_t& Day);
void DecodeTime(TDateTime DateTime, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec);

// Waiting on the layer's clock. A backend whose clock jumps (the headless one, when a test
// moves it) calls NotifyClockChanged, which wakes every waiter at once; the layer's own
// threads call it too when they change what they wait for. ClockEpoch counts the calls.
void NotifyClockChanged();
uint64_t ClockEpoch();
// Blocks until the epoch differs from Epoch or RealTimeoutNs of real time have passed.
void WaitClockChange(uint64_t Epoch, int64_t RealTimeoutNs);
// The backend's monotonic clock in nanoseconds.
uint64_t ClockNowNs();
