// The start-up and end work of unit Main and its process-wide values.
// Includes Main.h and the platform's clock, random generator, dialogs, environment and window
// level.
#include "app/Main.h"

#include <cstdint>
#include <optional>

#include "platform/forms/Dialogs.h"
#include "platform/system/Clock.h"
#include "platform/system/Folders.h"
#include "platform/system/Random.h"
#include "platform/system/WinUser.h"

uint8_t ModeFlags = 0;
uint32_t StartTime = 0;
std::vector<int32_t> TriviaOrder;

namespace {
// Tests that compare the screen with a picture made elsewhere fix the run's two sources of
// chance: VLS_TEST_SEED, a decimal seed for the generator, and VLS_TEST_START_TIME, the local
// time at start as "YYYY-MM-DD HH:MM:SS". A value that does not read so is left unused.

// The number in the Count decimal digits at S[At], all of them there; advances At.
std::optional<uint64_t> Digits(const String& S, size_t& At, size_t Count) {
    uint64_t v = 0;
    for (size_t i = 0; i < Count; ++i, ++At) {
        if (At >= S.size() || S[At] < u'0' || S[At] > u'9')
            return std::nullopt;
        v = v * 10 + (S[At] - u'0');
    }
    return v;
}

std::optional<uint32_t> TestSeed() {
    const std::optional<String> s = GetEnvironmentVariable(u"VLS_TEST_SEED");
    if (!s || s->empty() || s->size() > 10)
        return std::nullopt;
    size_t at = 0;
    const std::optional<uint64_t> v = Digits(*s, at, s->size());
    if (!v || *v > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(*v);
}

std::optional<TDateTime> TestStartTime() {
    const std::optional<String> s = GetEnvironmentVariable(u"VLS_TEST_START_TIME");
    if (!s || s->size() != 19)
        return std::nullopt;
    size_t at = 0;
    uint64_t f[6] = {};
    const size_t widths[6] = {4, 2, 2, 2, 2, 2};
    const char16_t seps[6] = {u'-', u'-', u' ', u':', u':', 0};
    for (int i = 0; i < 6; ++i) {
        const std::optional<uint64_t> v = Digits(*s, at, widths[i]);
        if (!v || (seps[i] != 0 && (*s)[at++] != seps[i]))
            return std::nullopt;
        f[i] = *v;
    }
    try {
        return EncodeDate(uint16_t(f[0]), uint16_t(f[1]), uint16_t(f[2])) +
               EncodeTime(uint16_t(f[3]), uint16_t(f[4]), uint16_t(f[5]), 0);
    } catch (const Exception&) {
        return std::nullopt;
    }
}
} // namespace

void InitializeMain() {
    try {
        SetLocalTimeStart(TestStartTime());
        StartTime = timeGetTime();
        int64_t counter = 0;
        RandSeed() =
            QueryPerformanceCounter(counter) ? static_cast<uint32_t>(counter) : GetTickCount();
        if (const std::optional<uint32_t> seed = TestSeed())
            RandSeed() = *seed;
    } catch (const Exception& e) {
        ShowMessage(e.Message());
    }
}

void FinalizeMain() {
    if (Application && Application->Handle() != 0)
        ShowWindow(Application->Handle(), SW_HIDE);
    TriviaOrder.clear();
}
