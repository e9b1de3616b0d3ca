// The scene's movement: fire or candle, pendulum or embers, the clock, the lights and the
// little mouse with its layer. Includes Main.h.
#include "app/Main.h"

void TFormSS::AnimateScene(TKX7ImageData*, bool, bool, bool, bool) {}
void TFormSS::AnimateLights(TKX7ImageData*, bool) {}
void TFormSS::InitLights() {}
void TFormSS::LoadClockImage() {}
void TFormSS::AnimateMouse() {}
void TFormSS::ShowMouseFrame(int32_t) {}
void TFormSS::ShowMouseLayer(bool) {}
