// The main form's resource, the handlers that record the mode and the handlers that do
// nothing. Includes Main.h.
#include "app/Main.h"

// Builds the main form in code and records which mode the saver host has chosen. The constructor
// sets the form's own properties and events first, then makes the settings panel, the scene panel
// with its drawing area, the host component and the timer, wiring them to methods of the same
// form. The host's before-events later add bits to ModeFlags, a process-wide value.
TFormSS* FormSS = nullptr;

namespace {
// RGB to the platform's colour value (0x00BBGGRR).
constexpr TColor RGBColor(int R, int G, int B) {
    // Nothing is masked, so each part must be within 0 to 255 or it spills into its neighbour.
    // RGBColor(232, 226, 196) is 0xE8 | 0xE200 | 0xC40000 = 0xC4E2E8.
    return TColor(R | G << 8 | B << 16);
}
} // namespace

// Each component gets the form as owner, which frees it with the form, so the raw pointers kept in
// the fields must not be deleted by hand.
TFormSS::TFormSS(TComponent* AOwner) : TForm(AOwner) {
    Name = u"FormSS";
    SetBounds(192, 144, 640, 480);
    SetCaption(u"Hearthplay Vellicort Screen Saver");
    SetColor(RGBColor(232, 226, 196));
    Font.Name = u"MS Sans Serif";
    Font.Height = -11;
    // Lets the form's key handlers see a key before the focused control does.
    KeyPreview = true;
    OnActivate = TNotifyEvent(this, &TFormSS::FormActivate);
    OnClose = TCloseEvent(this, &TFormSS::FormClose);
    OnCloseQuery = TCloseQueryEvent(this, &TFormSS::FormCloseQuery);
    OnCreate = TNotifyEvent(this, &TFormSS::FormCreate);
    OnEndRequest = TNotifyEvent(this, &TFormSS::FormEndRequest);
    OnDestroy = TNotifyEvent(this, &TFormSS::FormDestroy);
    OnKeyDown = TKeyEvent(this, &TFormSS::FormKeyDown);
    OnMouseDown = TMouseEvent(this, &TFormSS::FormMouseDown);
    OnMouseMove = TMouseMoveEvent(this, &TFormSS::FormMouseMove);
    OnPaint = TNotifyEvent(this, &TFormSS::FormPaint);
    OnShow = TNotifyEvent(this, &TFormSS::FormShow);
    OnClick = TNotifyEvent(this, &TFormSS::FormClick);
    OnDblClick = TNotifyEvent(this, &TFormSS::FormDblClick);
    OnDeactivate = TNotifyEvent(this, &TFormSS::FormDeactivate);
    OnHide = TNotifyEvent(this, &TFormSS::FormHide);
    OnKeyPress = TKeyPressEvent(this, &TFormSS::FormKeyPress);
    OnKeyUp = TKeyEvent(this, &TFormSS::FormKeyUp);
    OnMouseUp = TMouseEvent(this, &TFormSS::FormMouseUp);
    OnMouseWheel = TMouseWheelEvent(this, &TFormSS::FormMouseWheel);
    OnResize = TNotifyEvent(this, &TFormSS::FormResize);

    pnlSettings = new TPanel(this);
    pnlSettings->Name = u"pnlSettings";
    pnlSettings->SetParent(this);
    pnlSettings->SetBounds(0, 0, 361, 313);
    pnlSettings->SetBevelOuter(bvNone);
    // Starts hidden; ScrSav is handed this panel below as its configuration box.
    pnlSettings->SetVisible(false);
    pnlSettings->ShowHint = true;
    CreateSettingsControls();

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
    gfxaScene->SetParent(pnlScene);
    gfxaScene->SetBounds(0, 0, 640, 480);
    gfxaScene->SetAlign(alClient);
    gfxaScene->SetCursor(crNone);
    // The area covers the scene panel and takes the mouse events there itself, so the form's
    // handlers are wired a second time.
    gfxaScene->OnClick = TNotifyEvent(this, &TFormSS::FormClick);
    gfxaScene->OnMouseDown = TMouseEvent(this, &TFormSS::FormMouseDown);
    gfxaScene->OnMouseMove = TMouseMoveEvent(this, &TFormSS::FormMouseMove);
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
    // Copies the pointer as it is now, so pnlSettings has to be created earlier in the
    // constructor.
    ScrSav->ConfigurationBoxPanel = pnlSettings;
    ScrSav->ConfigurationBoxMessage =
        u"Vellicort Screen Saver, a holiday trivia saver by Hearthplay.";
    // These must be wired before the constructor returns: the host picks the mode during the
    // loading that follows, and a handler set later would miss its event.
    ScrSav->OnBeforePreviewActive = TNotifyEvent(this, &TFormSS::ScrSavBeforePreviewActive);
    ScrSav->OnBeforeMainSaverActive = TNotifyEvent(this, &TFormSS::ScrSavBeforeMainSaverActive);
    ScrSav->OnBeforeConfigBoxActive = TNotifyEvent(this, &TFormSS::ScrSavBeforeConfigBoxActive);

    tmrScene = new TGameTimer(this);
    tmrScene->Name = u"tmrScene";
    // In milliseconds: about 18 ticks a second.
    tmrScene->SetInterval(55);
    tmrScene->SetOnTimer(TNotifyEvent(this, &TFormSS::tmrSceneTimer));
}

void TFormSS::ScrSavBeforeConfigBoxActive(TObject*) {
    // Or-ed in, so bits already set survive; test ModeFlags with a mask, not for equality.
    ModeFlags |= mfSettings;
}

void TFormSS::ScrSavBeforePreviewActive(TObject*) {
    ModeFlags |= mfPreview;
}

// Also receives clicks on gfxaScene; the press before the click has already gone to FormMouseDown.
void TFormSS::FormClick(TObject*) {}
void TFormSS::FormDblClick(TObject*) {}
void TFormSS::FormDeactivate(TObject*) {}
void TFormSS::FormHide(TObject*) {}
void TFormSS::FormResize(TObject*) {}
// Key is left unchanged, so the character still reaches the focused control.
void TFormSS::FormKeyPress(TObject*, char16_t&) {}
void TFormSS::FormKeyUp(TObject*, WORD&, TShiftState) {}
void TFormSS::FormMouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {}
// Leaves the wheel message unhandled.
void TFormSS::FormMouseWheel(TObject*, TShiftState, int32_t, TPoint, bool&) {}
