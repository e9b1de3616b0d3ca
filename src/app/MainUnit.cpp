// The start-up and end work of unit Main and its process-wide values.
// Includes Main.h and the platform's clock, random generator and dialogs.
#include "app/Main.h"

#include "platform/system/Clock.h"
#include "platform/system/Random.h"

uint8_t ModeFlags = 0;
uint32_t StartTime = 0;
std::vector<int32_t> TriviaOrder;

void InitializeMain() {
    StartTime = timeGetTime();
    int64_t counter = 0;
    RandSeed() = QueryPerformanceCounter(counter) ? static_cast<uint32_t>(counter) : GetTickCount();
}

void FinalizeMain() {
    TriviaOrder.clear();
}
