// Unit Main: the main form of the saver and the process-wide values several parts share.
// Includes the platform's forms and the saver host.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/Types.h"

// Mode flags the form records from the host's before-events.
constexpr uint8_t mfSettings = 1;
constexpr uint8_t mfPreview = 2;
constexpr uint8_t mfSaver = 4;

// Settings 1, preview 2, full saver 4; none in a password-change start.
extern uint8_t ModeFlags;
// The multimedia clock at start-up: origin of the scene's animation slots.
extern uint32_t StartTime;
// The shuffled page numbers.
extern std::vector<int32_t> TriviaOrder;

// The unit's start-up and end work (see UnitList.h).
void InitializeMain();
void FinalizeMain();
