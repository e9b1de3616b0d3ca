// The scene viewer's library, form and tick. Includes SceneView.h, the writer, the form
// palette routine and the surfaces.
#include "SceneView.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "display/MoveTimer.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Writer.h"

namespace sceneview {

// Builds a small image library and animates a rectangle over the picture stored in it. Running the
// viewer starts the forms and the image library, then creates a form that opens the file, makes it
// the shared library of the display classes and draws the picture once. From then on each timer
// tick repairs the rectangle's old place from the untouched library image and paints it at the
// next one, so the screen image carries the state between ticks along with the position and
// direction.
void WriteLibrary(const String& FileName) {
    TKX7Writer writer;
    writer.SetColor(10, 0xC8, 0x1E, 0x28);
    writer.SetColor(11, 0x14, 0xB4, 0x3C);
    writer.SetColor(12, 0x1E, 0x3C, 0xDC);
    writer.SetColor(13, 0xFA, 0xF0, 0x0A);
    writer.SetColor(BoxIndex, 0x08, 0x08, 0x08);
    std::vector<uint8_t> pixels(static_cast<size_t>(ViewW) * ViewH);
    // Each band is 320 / 4 = 80 pixels wide: x from 0 to 79 gives index 10, and x = 319 gives 13.
    for (int32_t y = 0; y < ViewH; ++y)
        for (int32_t x = 0; x < ViewW; ++x)
            pixels[static_cast<size_t>(y) * ViewW + x] = static_cast<uint8_t>(10 + x / (ViewW / 4));
    TKX7Image image;
    EncodeImage(image, TKX7Name("view"), ViewW, ViewH, pixels.data());
    writer.AddImage(image);
    writer.SaveToFile(FileName);
}

// Carries the file name to the form's constructor, which receives only an owner; it must be set
// before the form is created.
String LibraryFileName;

TViewForm::TViewForm(TComponent* AOwner) : TForm(AOwner) {
    Name = u"ViewForm";
    SetCaption(u"Scene view");
    SetBounds(0, 0, ViewW, ViewH);
    SetPosition(poScreenCenter);
    KeyPreview = true;
    OnKeyDown = TKeyEvent(this, &TViewForm::FormKeyDown);
    OnActivate = TNotifyEvent(this, &TViewForm::FormActivate);
    OnDestroy = TNotifyEvent(this, &TViewForm::FormDestroy);

    ImageLibrary = new TKX7Library(this);
    ImageLibrary->Open(LibraryFileName, true);
    // The shared library must be set before the image below is created, since that call passes
    // only a name.
    TGraphicArea::SetGlobalImageLibrary(ImageLibrary);
    THotImage::SetGlobalImageLibrary(ImageLibrary);

    tmrScene = new TGameTimer(this);
    tmrScene->SetOnTimer(TNotifyEvent(this, &TViewForm::tmrSceneTimer));
    gfxaScene = new TGraphicArea(this);
    gfxaScene->Name = u"gfxaScene";
    gfxaScene->SetParent(this);
    gfxaScene->SetAlign(alClient);
    gfxaScene->UpdateInactive = true;

    imgView = THotImage::Create(TKX7Name("view"), false);
    TKX7ImageData* view = imgView->GetImage();
    if (TKX7ImageData* screen = gfxaScene->GetImage())
        screen->Draw(TPoint{0, 0}, view, view->GetBounds());
}

TViewForm::~TViewForm() = default;

// The global pointer is cleared as well, so that THotImage doesn't keep the address of a library
// about to be freed.
void TViewForm::FormDestroy(TObject* Sender) {
    (void)Sender;
    // Handles go before their library, which goes with the form's components.
    delete imgView;
    imgView = nullptr;
    THotImage::SetGlobalImageLibrary(nullptr);
}

void TViewForm::tmrSceneTimer(TObject* Sender) {
    (void)Sender;
    // Without a screen image the tick is skipped and the rectangle keeps its position and
    // direction.
    TKX7ImageData* screen = gfxaScene->GetImage();
    if (!screen)
        return;
    TKX7ImageData* view = imgView->GetImage();
    // What lay under the rectangle comes back from the picture; the rectangle moves on.
    const TRect old{FBoxX, TrackTop, FBoxX + Box, TrackTop + Box};
    // The picture was drawn at (0, 0), so the same rectangle serves as source and target. This
    // must come before FBoxX changes, or the old rectangle would stay on the screen.
    screen->Draw(TPoint{old.Left, old.Top}, view, old);
    // The direction turns before a step would leave the image: at 300, 300 + 4 + 20 = 324 exceeds
    // 320, so the next position is 296. On the left, 0 - 4 is negative and the next position is 4.
    if (FBoxX + FDirection < 0 || FBoxX + FDirection + Box > screen->Width)
        FDirection = -FDirection;
    FBoxX += FDirection;
    screen->FillRect(TRect{FBoxX, TrackTop, FBoxX + Box, TrackTop + Box}, BoxIndex);
}

void TViewForm::FormActivate(TObject* Sender) {
    (void)Sender;
    // The form's palette is realized from the library's on each activation, as another program may
    // have changed the system colours meanwhile.
    RealizeFormPalette(this, ImageLibrary);
}

void TViewForm::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
    (void)Sender, (void)Key, (void)Shift;
    Close();
}

// Exceptions from creating or running the form are caught here, so both shutdown calls still
// follow and the result is 1. The forms end before the image library does, the reverse of the
// order in which they were started.
int RunSceneView(const String& LibraryFile) {
    InitForms();
    KX7LibInitialization();
    Application->Initialize();
    Application->SetTitle(u"Scene view");
    LibraryFileName = LibraryFile;
    int rc = 0;
    try {
        TViewForm* form = nullptr;
        Application->CreateForm(form);
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sceneview: %s\n", e.what());
        rc = 1;
    }
    DoneForms();
    KX7LibFinalization();
    return rc;
}

} // namespace sceneview
