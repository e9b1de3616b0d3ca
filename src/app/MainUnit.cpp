// The start-up and end work of unit Main and its process-wide values.
// Includes Main.h and the platform's clock, random generator, dialogs and window level.
#include "app/Main.h"

#include "platform/forms/Dialogs.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "platform/system/WinUser.h"

uint8_t ModeFlags = 0;
uint32_t StartTime = 0;
std::vector<int32_t> TriviaOrder;

void InitializeMain() {
    try {
        StartTime = timeGetTime();
        int64_t counter = 0;
        RandSeed() =
            QueryPerformanceCounter(counter) ? static_cast<uint32_t>(counter) : GetTickCount();
    } catch (const Exception& e) {
        ShowMessage(e.Message());
    }
}

void FinalizeMain() {
    if (Application && Application->Handle() != 0)
        ShowWindow(Application->Handle(), SW_HIDE);
    TriviaOrder.clear();
}
