// The page cycle: the page fonts, the schedule of the page steps, the four page states with
// the dissolve, and the rendering of a page. Includes Main.h.
#include "app/Main.h"
#include "platform/system/Clock.h"

uint32_t FadeStart = 0;
bool FadeMeasured = false;
bool SlowFades = false;

void TFormSS::CreateFonts() {}

void TFormSS::SchedulePageStep(uint8_t State) {
    NextPageTime = GetTickCount() + IntervalSecs() * 1000u;
    PageState = State;
}

void TFormSS::StepPage() {
    SchedulePageStep(0);
}

void TFormSS::RenderPage() {}
