// Unit Main: the main form of the saver, the main block, and the process-wide values several
// parts share. Includes the platform's forms and the saver host.
#pragma once

#include <cstdint>
#include <vector>

#include "display/GameTimer.h"
#include "display/GraphicArea.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/system/Types.h"
#include "saverhost/ScreenSaver.h"

// Mode flags the form records from the host's before-events.
constexpr uint8_t mfSettings = 1;
constexpr uint8_t mfPreview = 2;
constexpr uint8_t mfSaver = 4;

// The one window of the program. Its constructor is its resource: it makes the components
// and sets their stored properties; the platform then loads them (the host picks the mode
// there) and raises the creation event.
class TFormSS : public TForm {
public:
    explicit TFormSS(TComponent* AOwner);

    TPanel* pnlSettings = nullptr;
    TPanel* pnlScene = nullptr;
    TGraphicArea* gfxaScene = nullptr;
    TScreenSaver* ScrSav = nullptr;
    TGameTimer* tmrScene = nullptr;

    void ScrSavBeforeConfigBoxActive(TObject* Sender);
    void ScrSavBeforePreviewActive(TObject* Sender);
    void ScrSavBeforeMainSaverActive(TObject* Sender);
    void FormClick(TObject* Sender);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
};

extern TFormSS* FormSS;
// Settings 1, preview 2, full saver 4; none in a password-change start.
extern uint8_t ModeFlags;
// The multimedia clock at start-up: origin of the scene's animation slots.
extern uint32_t StartTime;
// The shuffled page numbers.
extern std::vector<int32_t> TriviaOrder;
// The registered message a second instance posts to every top-level window.
extern uint16_t InstanceCheckMessage;

// The unit's start-up and end work (see UnitList.h).
void InitializeMain();
void FinalizeMain();

// The main block between the unit initializations and finalizations: the single-instance
// check, then the title, the main form and the message loop.
void RunMainBlock();
// The whole run after the command line and the backend are set: the platform's start, the
// units, the main block, the teardown. Answers the exit status; a failure that ends the run
// is reported on standard error.
int RunProgram();
