// The scene viewer: a form whose scene control shows the library image "view" and moves a
// dark rectangle over it, restoring what lay under it, on every tick of a game timer.
// Includes the scene display units and the forms.
#pragma once

#include <cstdint>

#include "display/GameTimer.h"
#include "display/GraphicArea.h"
#include "display/Hotimage.h"
#include "imaging/KX7Lib.h"
#include "platform/forms/Forms.h"

namespace sceneview {

constexpr uint16_t ViewW = 320, ViewH = 240;
// Four bands of palette indices 10 to 13 over the top, the rectangle's track below them.
constexpr int32_t TrackTop = 200, Box = 20, Step = 4;
constexpr uint8_t BoxIndex = 14;

// Writes the viewer's library: the palette and the image "view".
void WriteLibrary(const String& FileName);

class TViewForm : public TForm {
public:
    // Opens the library named by LibraryFileName.
    explicit TViewForm(TComponent* AOwner);
    ~TViewForm() override;

    TKX7Library* ImageLibrary = nullptr;
    TGameTimer* tmrScene = nullptr;
    TGraphicArea* gfxaScene = nullptr;
    THotImage* imgView = nullptr;

private:
    void tmrSceneTimer(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    int32_t FBoxX = 0;
    int32_t FDirection = Step;
};

extern String LibraryFileName;

// Runs the viewer on the library until a key closes it.
int RunSceneView(const String& LibraryFile);

} // namespace sceneview
