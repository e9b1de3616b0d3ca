// The form's creation in every mode, the scaling and layout of the scene, the first picture,
// the palette messages, the close and the releases.
// Includes Main.h, the preferences, the image library and handles, the worker thread and the
// platform's window level.
#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "display/Hotimage.h"
#include "display/MoveTimer.h"
#include "foundation/VynStd.h"
#include "imaging/KX7Lib.h"
#include "music/AppMusic.h"
#include "platform/system/Gdi.h"
#include "platform/system/WinUser.h"

TKX7Library* ImageLibrary = nullptr;
TMoveTimer* MoveTimerThread = nullptr;
bool SceneScaled = false;
TKX7LayerInfo SceneScale;
int32_t ExitStatus = 0;

namespace {
// A preview needs a live window of the display, not one of ours, with room to draw in.
bool PreviewParentUsable(TFormSS& Form) {
    const HWND parent = Form.ParentWindow();
    return parent != 0 && IsWindow(parent) && !IsOwnWindow(parent) &&
           Form.ScrSav->PreviewWidth() > 0 && Form.ScrSav->PreviewHeight() > 0;
}

THotImage* Acquire(const char* Name) {
    return THotImage::Create(TKX7Name(Name), false);
}
} // namespace

void TFormSS::FormCreate(TObject*) {
    InitScrollBars();
    Application->OnIdle = TIdleEvent(this, &TFormSS::AppIdle);
    Application->OnActivate = TNotifyEvent(this, &TFormSS::AppActivate);
    Application->OnDeactivate = TNotifyEvent(this, &TFormSS::AppDeactivate);
    Application->OnMessage = TMessageEvent(this, &TFormSS::AppMessage);
    Application->HintHidePause = 7500;
    if (ModeFlags & mfSettings)
        FillSettingsPanel();
    if ((ModeFlags & (mfPreview | mfSaver)) == 0)
        return;
    if ((ModeFlags & mfPreview) && !PreviewParentUsable(*this)) {
        // Nothing to draw into: the run ends quietly, as a saver whose preview went away.
        Application->Terminate();
        return;
    }
    try {
        BuildScene();
    } catch (...) {
        // Reported once; the run then ends, so no window is left that input cannot close.
        ExitStatus = 1;
        Application->HandleException(this);
        Application->Terminate();
        return;
    }
    if ((ModeFlags & mfPreview) && (gfxaScene->Width() <= 0 || gfxaScene->Height() <= 0)) {
        // Too small for one pixel of the scene: as unusable as a preview without room.
        Application->Terminate();
        return;
    }
    SceneReady = true;
}

void TFormSS::BuildScene() {
    BorderIcons = 0;
    SetCaption(u"");
    SetColor(clBlack);
    // The scene control shows nothing until its first flush: black must show through it there,
    // not the panel's design colour.
    pnlScene->SetColor(clBlack);
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);

    Preferences->CheckAppPath();
    ImageLibrary = new TKX7Library(this);
    // The global goes back to nil with the library, so nothing later reaches a freed one.
    ImageLibrary->AddReference(ImageLibrary);
    ImageLibrary->Open(AppPath + u"VLScrSav.kx7", true);
    TGraphicArea::SetGlobalImageLibrary(ImageLibrary);
    THotImage::SetGlobalImageLibrary(ImageLibrary);
    gfxaScene->UpdateInactive = true;

    imgFire = Acquire("fire");
    imgPendulum = Acquire("pendulum");
    imgLights = Acquire("lights");
    imgDesk = Acquire("desk_gfx");
    imgEmbers = Acquire("embers");
    imgCandle = Acquire("candle");
    imgNotices = Acquire("notices");
    LoadClockImage();
    InitLights();
    imgParchment = Acquire("parchmnt");
    imgOrnament = Acquire("ornament");

    // The work images are as large as the scene, so the page and every dissolve frame cover
    // it whole; a night background of another size could not be dissolved over.
    // Held until the first phase has acquired it again, so it is decoded once.
    std::unique_ptr<THotImage> day(Acquire("scene"));
    const uint16_t w = day->GetImage()->Width, h = day->GetImage()->Height;
    {
        std::unique_ptr<THotImage> night(Acquire("darkness"));
        if (night->GetImage()->Width != w || night->GetImage()->Height != h)
            throw VynException(u"The image \"darkness\" differs in size from \"scene\" in " +
                               ImageLibrary->FileName);
    }
    imgPage = THotImage::CreateBlank(w, h);
    imgCompose = THotImage::CreateBlank(w, h);
    TKX7ImageData* page = imgPage->GetImage();
    page->SetTransparency(imgParchment->GetImage()->GetPixel(TPoint{0, 0}), true);

    LoadTrivia();
    CreateFonts();
    SchedulePageStep(0);
    SetScenePhase(0);
    day.reset();

    TKX7ImageData* scene = imgScene->GetImage();
    int32_t mw = Screen->Width(), mh = Screen->Height();
    if (ModeFlags & mfPreview) {
        mw = ScrSav->PreviewWidth();
        mh = ScrSav->PreviewHeight();
    }
    ChooseScale(scene->Width, scene->Height, mw, mh);
    if (ModeFlags & mfPreview)
        gfxaScene->SetCursor(crArrow);
    LayOutScene(mw, mh);
    UpdateSettingsControls();
}

void TFormSS::ChooseScale(int32_t W, int32_t H, int32_t MW, int32_t MH) {
    ScaleNum = 1;
    ScaleDen = 1;
    if (ModeFlags & mfPreview)
        SceneScaled = true;
    else if (W > MW || H > MH)
        SceneScaled = true;
    else if (W > MW * 9 / 10 || H > MH * 9 / 10)
        SceneScaled = false;
    else
        SceneScaled = Preferences->SizeToScreen;
    if (SceneScaled) {
        // Nine tenths of the screen along the limiting axis; a scene of the screen's exact
        // shape takes the height.
        if (int64_t(W) * MH > int64_t(H) * MW) {
            ScaleDen = static_cast<uint16_t>(W);
            ScaleNum = static_cast<uint16_t>(MW * 9 / 10);
        } else {
            ScaleDen = static_cast<uint16_t>(H);
            ScaleNum = static_cast<uint16_t>(MH * 9 / 10);
        }
    }
    SceneScale = TKX7LayerInfo{};
    SceneScale.ScaleX = ScaleNum;
    SceneScale.ScaleY = ScaleNum;
    SceneScale.ScaleDen = ScaleDen;
}

void TFormSS::LayOutScene(int32_t MW, int32_t MH) {
    TKX7ImageData* scene = imgScene->GetImage();
    const int32_t w = ToScreen(scene->Width);
    const int32_t h = ToScreen(scene->Height);
    pnlScene->SetWidth(w + (pnlScene->Width() - gfxaScene->Width()));
    pnlScene->SetHeight(h + (pnlScene->Height() - gfxaScene->Height()));
    gfxaScene->SetBounds(gfxaScene->Left(), gfxaScene->Top(), w, h);
    pnlScene->SetLeft((MW - pnlScene->Width()) / 2);
    pnlScene->SetTop((MH - pnlScene->Height()) / 2);
}

void TFormSS::FormShow(TObject*) {
    if (!SceneReady)
        return;
    MoveTimerThread = new TMoveTimer(true);
    MoveTimerThread->Resume();
    TKX7ImageData* scene = imgScene->GetImage();
    const TRect r = TKX7ImageData::LayerInfoBounds(SceneScale, scene->Width, scene->Height);
    AnimateScene(scene, true, true, true, false);
    TKX7ImageData* screen = ScreenImage();
    if (screen == nullptr)
        return;
    if (SceneScaled)
        screen->StretchDraw(r, scene, scene->GetBounds());
    else
        screen->Draw(TPoint{0, 0}, scene, scene->GetBounds());
    DrawDesk(screen, true);
    screen->AddParkedLayer(imgDesk->GetImage(), 10);
    ShowMouseLayer(false);
    ShowWindow(Application->Handle(), SW_HIDE);
}

void TFormSS::FormActivate(TObject*) {
    RealizeFormPalette(this, ImageLibrary);
}

void TFormSS::FormPaint(TObject*) {
    RealizeFormPalette(this, ImageLibrary);
}

void TFormSS::WMQueryNewPalette(TMessage&) {
    RealizeFormPalette(this, ImageLibrary);
}

void TFormSS::WMPaletteChanged(TMessage& Message) {
    if (ImageLibrary == nullptr)
        return;
    if (static_cast<HWND>(Message.WParam) == Handle()) {
        Message.Result = 0;
        return;
    }
    const HDC dc = Canvas()->Handle();
    const HPALETTE old = SelectPalette(dc, ImageLibrary->GetHPal(), TRUE);
    UpdateColors(dc);
    SelectPalette(dc, old, TRUE);
}

void TFormSS::FormClose(TObject*, TCloseAction&) {
    if ((ModeFlags & (mfPreview | mfSaver)) == 0 || MoveTimerThread == nullptr)
        return;
    MoveTimerThread->Suspend();
    MoveTimerThread->Terminate();
}

void TFormSS::FormDestroy(TObject*) {
    // The song timer must not outlive the player, which goes with the form's components.
    MusicDone();
    if ((ModeFlags & (mfPreview | mfSaver)) == 0)
        return;
    // The thread is joined here rather than left to run past the form it was started for.
    delete MoveTimerThread;
    MoveTimerThread = nullptr;
    THotImage** images[] = {&imgScene,  &imgFire,    &imgPendulum, &imgLights,  &imgDesk,
                            &imgEmbers, &imgCandle,  &imgClock,    &imgNotices, &imgParchment,
                            &imgPage,   &imgCompose, &imgOrnament};
    for (THotImage** image : images) {
        delete *image;
        *image = nullptr;
    }
    TriviaList.reset();
    SceneReady = false;
}

void TFormSS::AppActivate(TObject*) {}
void TFormSS::AppDeactivate(TObject*) {}
void TFormSS::AppMessage(MSG&, bool&) {}
