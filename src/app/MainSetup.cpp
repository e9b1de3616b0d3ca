// The form's creation in every mode, the scaling and layout of the scene, the first picture,
// the palette messages, the close and the releases. Includes Main.h.
#include "app/Main.h"

TKX7Library* ImageLibrary = nullptr;
TMoveTimer* MoveTimerThread = nullptr;
bool SceneScaled = false;
TKX7LayerInfo SceneScale;

void TFormSS::FormCreate(TObject*) {}
void TFormSS::BuildScene() {}
void TFormSS::ChooseScale(int32_t, int32_t, int32_t, int32_t) {}
void TFormSS::LayOutScene(int32_t, int32_t) {}
void TFormSS::FormShow(TObject*) {}
void TFormSS::FormActivate(TObject*) {}
void TFormSS::FormPaint(TObject*) {}
void TFormSS::FormClose(TObject*, TCloseAction&) {}
void TFormSS::FormDestroy(TObject*) {}
void TFormSS::WMQueryNewPalette(TMessage& Message) {
    DefaultHandler(Message);
}
void TFormSS::WMPaletteChanged(TMessage& Message) {
    DefaultHandler(Message);
}
void TFormSS::AppActivate(TObject*) {}
void TFormSS::AppDeactivate(TObject*) {}
void TFormSS::AppMessage(MSG&, bool&) {}
