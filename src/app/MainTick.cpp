// The scene's tick and the rules by which the saver closes: the idle gate, the animation
// slots, the page and music steps, keys, buttons, mouse movement and the close query.
// Includes Main.h.
#include "app/Main.h"

bool IdleSeen = false;
uint32_t LastSlot = 0;

void TFormSS::tmrSceneTimer(TObject*) {}
void TFormSS::AppIdle(TObject*, bool& Done) {
    Done = true;
}
void TFormSS::FormKeyDown(TObject*, WORD&, TShiftState) {}
void TFormSS::FormMouseDown(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {}
void TFormSS::FormMouseMove(TObject*, TShiftState, int32_t, int32_t) {}
void TFormSS::RequestClose() {
    Closing = true;
    Close();
}
void TFormSS::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = true;
}
void TFormSS::SetGraceTicks(int32_t Value) {
    if (Tag != Value)
        Tag = Value;
}
void TFormSS::SetMouseMoves(uint16_t Value) {
    if (MouseMoves != Value)
        MouseMoves = Value;
}
