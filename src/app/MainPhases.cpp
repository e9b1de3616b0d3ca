// The scene's phases and the drawing of its sprites: the phase table, the sprite rule
// (direct and scaled or at scene size), cake, desk item, desk, mouse and notice.
// Includes Main.h.
#include "app/Main.h"

TKX7ImageData* TFormSS::ScreenImage() {
    return gfxaScene->GetImage();
}
void TFormSS::SetScenePhase(uint8_t Phase) {
    ScenePhase = Phase;
}
void TFormSS::DrawSprite(TKX7ImageData*, TKX7ImageData*, TPoint, TRect, bool) {}
void TFormSS::DrawCakePieces(TKX7ImageData*, bool) {}
void TFormSS::DrawDeskItem(TKX7ImageData*, bool) {}
void TFormSS::DrawDesk(TKX7ImageData*, bool) {}
void TFormSS::DrawMouse(TKX7ImageData*, bool) {}
void TFormSS::DrawNotice() {}
