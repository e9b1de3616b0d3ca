// The main form's resource and the handlers that record the mode.
// Includes Main.h.
#include "app/Main.h"

// Builds the whole window in code and turns the host's before-events into mode bits. The
// constructor creates the components, each with the form as its owner, and wires the host's events
// last. The three ScrSavBefore handlers then each add one bit to the shared ModeFlags when the
// host fires them.
TFormSS* FormSS = nullptr;

namespace {
// RGB to the platform's colour value (0x00BBGGRR).
constexpr TColor RGBColor(int R, int G, int B) {
    // Each channel must lie in 0..255, since nothing is masked and a larger one would spill into
    // its neighbour. RGBColor(232, 226, 196) gives 0x00C4E2E8.
    return TColor(R | G << 8 | B << 16);
}
} // namespace

TFormSS::TFormSS(TComponent* AOwner) : TForm(AOwner) {
    Name = u"FormSS";
    SetBounds(192, 144, 640, 480);
    SetCaption(u"Hearthplay Vellicort Screen Saver");
    SetColor(RGBColor(232, 226, 196));
    KeyPreview = true;

    pnlSettings = new TPanel(this);
    pnlSettings->Name = u"pnlSettings";
    pnlSettings->SetParent(this);
    pnlSettings->SetBounds(0, 0, 361, 313);
    pnlSettings->SetBevelOuter(bvNone);
    pnlSettings->SetVisible(false);
    pnlSettings->ShowHint = true;

    pnlScene = new TPanel(this);
    pnlScene->Name = u"pnlScene";
    pnlScene->SetParent(this);
    pnlScene->SetBounds(0, 0, 640, 480);
    pnlScene->SetAutoSize(true);
    pnlScene->SetBevelInner(bvNone);
    pnlScene->SetBevelOuter(bvNone);
    pnlScene->SetColor(RGBColor(0, 128, 128));
    pnlScene->FullRepaint = false;

    gfxaScene = new TGraphicArea(this);
    gfxaScene->Name = u"gfxaScene";
    // The parent is the scene panel, not the form, so alClient below makes the area fill that
    // panel.
    gfxaScene->SetParent(pnlScene);
    gfxaScene->SetBounds(0, 0, 640, 480);
    gfxaScene->SetAlign(alClient);
    gfxaScene->SetCursor(crNone);
    gfxaScene->OnClick = TNotifyEvent(this, &TFormSS::FormClick);
    gfxaScene->OnMouseUp = TMouseEvent(this, &TFormSS::FormMouseUp);
    gfxaScene->RelayOOBMouseInfo = false;
    gfxaScene->SetBorderWidth(0);
    gfxaScene->SetInnerBevelWidth(1);
    gfxaScene->SetOuterBevelWidth(1);
    gfxaScene->SetBevelInner(bvNone);
    gfxaScene->SetBevelOuter(bvNone);
    gfxaScene->SetFreezeDisplay(false);
    gfxaScene->UpdateInactive = true;

    ScrSav = new TScreenSaver(this);
    ScrSav->Name = u"ScrSav";
    ScrSav->ConfigurationBoxStyle = cbsPanel;
    // The host is handed the panel itself, so pnlSettings has to be created before this point; it
    // starts hidden.
    ScrSav->ConfigurationBoxPanel = pnlSettings;
    ScrSav->ConfigurationBoxMessage =
        u"Vellicort Screen Saver, a holiday trivia saver by Hearthplay.";
    ScrSav->OnBeforePreviewActive = TNotifyEvent(this, &TFormSS::ScrSavBeforePreviewActive);
    ScrSav->OnBeforeMainSaverActive = TNotifyEvent(this, &TFormSS::ScrSavBeforeMainSaverActive);
    ScrSav->OnBeforeConfigBoxActive = TNotifyEvent(this, &TFormSS::ScrSavBeforeConfigBoxActive);

    tmrScene = new TGameTimer(this);
    tmrScene->Name = u"tmrScene";
    tmrScene->SetInterval(55);
}

void TFormSS::ScrSavBeforeConfigBoxActive(TObject*) {
    // The bit is OR-ed in, so mode bits recorded earlier survive.
    ModeFlags |= mfSettings;
}

void TFormSS::ScrSavBeforePreviewActive(TObject*) {
    ModeFlags |= mfPreview;
}

void TFormSS::ScrSavBeforeMainSaverActive(TObject*) {
    ModeFlags |= mfSaver;
}

void TFormSS::FormClick(TObject*) {}

void TFormSS::FormMouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {}
