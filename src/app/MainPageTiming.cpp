// The page timing presets: the preferences' timing choices as the seconds between pages and
// the display time of one page. Includes Main.h and Prefs.h.
#include <algorithm>

#include "app/Main.h"
#include "app/Prefs.h"

namespace {
// Short, Medium, Long; any other mode is Custom.
uint16_t Preset(uint8_t Mode, uint16_t Short, uint16_t Medium, uint16_t Long, uint16_t Custom) {
    switch (Mode) {
    case 0:
        return Short;
    case 1:
        return Medium;
    case 2:
        return Long;
    default:
        return Custom;
    }
}
} // namespace

uint16_t IntervalSecs() {
    return Preset(Preferences->IntervalMode, 5, 15, 60, Preferences->CustomIntervalSecs);
}

uint16_t BaseReadSecs() {
    return Preset(Preferences->ReadTimeMode, 5, 10, 20, Preferences->CustomBaseReadSecs);
}

uint16_t CharReadMSecs() {
    return Preset(Preferences->ReadTimeMode, 5, 10, 20, Preferences->CustomCharReadMSecs);
}

// In 64 bits and saturated, so no length or rate can wrap the reading time to a short one; a
// length below 0 counts as no text.
uint16_t PageDisplaySecs(int32_t Length) {
    const int64_t chars = std::max<int64_t>(Length, 0);
    int64_t perChar = (chars * CharReadMSecs() + 500) / 1000;
    int64_t secs = BaseReadSecs() + perChar;
    return static_cast<uint16_t>(std::clamp<int64_t>(secs, 0, 65535));
}
