// Unit Main: the main form of the saver, the main block, and the process-wide values several
// parts share. The form's behaviour lies in files named for what they hold: MainForm.cpp (its
// resource), MainSetup.cpp (creation, scaling, show, palette, close, destroy), MainTick.cpp
// (the tick and the close rules), MainPhases.cpp (scene phases and sprites), MainAnimation.cpp
// (scene animation), MainTrivia.cpp (the trivia lines), MainPages.cpp (the page cycle),
// MainSettings*.cpp (the settings panel), MainMusic.cpp (the music calls).
// Includes the platform's forms, the scene display components and the saver host.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/GameTimer.h"
#include "display/GraphicArea.h"
#include "imaging/KX7ImageData.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/system/StringList.h"
#include "platform/system/Types.h"
#include "saverhost/ScreenSaver.h"

class THotImage;
class TKX7Font;
class TKX7Library;
class TMoveTimer;
class TGroupBox;
class TRadioGroup;
class TLabel;
class TScrollBar;
class TButton;
class TCheckBox;

// Mode flags the form records from the host's before-events.
constexpr uint8_t mfSettings = 1;
constexpr uint8_t mfPreview = 2;
constexpr uint8_t mfSaver = 4;

constexpr int PageFontCount = 6;
constexpr uint8_t DarkPhase = 10;

// One light of the tree: its brightness (and column in "lights"), direction and the passes
// left before it changes.
struct TLightState {
    int8_t Level = 0;
    bool Rising = false;
    int8_t Countdown = 0;
};

// The layout of one trivia page, read from its header line.
struct TPageLayout {
    uint8_t FontSet = 1;
    uint8_t SideMargin = 20;
    uint8_t TopMargin = 30;
    uint8_t LineSpacing = 0;
    uint8_t Ornament = 0;
    int8_t Shift = 0;
    int16_t OrnamentX = 500;
    int16_t OrnamentY = 20;
};

// The one window of the program. Its constructor is its resource: it makes the components
// and sets their stored properties; the platform then loads them (the host picks the mode
// there) and raises the creation event.
class TFormSS : public TForm {
public:
    explicit TFormSS(TComponent* AOwner);

    // ---- Components ----
    TPanel* pnlSettings = nullptr;
    TPanel* pnlScene = nullptr;
    TGraphicArea* gfxaScene = nullptr;
    TScreenSaver* ScrSav = nullptr;
    TGameTimer* tmrScene = nullptr;
    // The settings panel's controls.
    TGroupBox* gbTriviaInterval = nullptr;
    TRadioGroup* rgIntervalPresets = nullptr;
    TLabel* lblInterval = nullptr;
    TScrollBar* sbInterval = nullptr;
    TGroupBox* gbTriviaDuration = nullptr;
    TRadioGroup* rgDurationPresets = nullptr;
    TLabel* lblBaseTime = nullptr;
    TScrollBar* sbBaseTime = nullptr;
    TLabel* lblCharTime = nullptr;
    TScrollBar* sbCharTime = nullptr;
    TButton* cmdVisit = nullptr;
    TCheckBox* chkMusic = nullptr;
    TCheckBox* chkInfo = nullptr;
    TCheckBox* chkScaling = nullptr;
    TCheckBox* chkNoMouse = nullptr;
    TButton* cmdReadMe = nullptr;
    TButton* cmdOK = nullptr;

    // ---- Fields ----
    THotImage* imgCompose = nullptr;
    THotImage* imgParchment = nullptr;
    THotImage* imgOrnament = nullptr;
    THotImage* imgPage = nullptr;
    THotImage* imgFire = nullptr;
    THotImage* imgLights = nullptr;
    THotImage* imgPendulum = nullptr;
    THotImage* imgClock = nullptr;
    THotImage* imgDesk = nullptr;
    THotImage* imgEmbers = nullptr;
    THotImage* imgCandle = nullptr;
    THotImage* imgNotices = nullptr;
    THotImage* imgScene = nullptr;
    uint16_t ScaleNum = 1;
    uint16_t ScaleDen = 1;
    bool Closing = false;
    bool PendulumRising = false;
    uint16_t LastFlame = 0;
    uint16_t LastSwing = 0;
    uint16_t ClockHour = 0;
    uint16_t ClockMinute = 0;
    // The minute whose face the clock shows.
    uint16_t ClockFace = 0;
    TLightState Lights[76];
    uint8_t FadeStep = 0;
    std::unique_ptr<TStringList> TriviaList;
    TKX7Font* Fonts[PageFontCount] = {};
    int32_t PageIndex = 0;
    uint8_t PageCount = 0;
    uint8_t PageState = 0;
    uint32_t MusicStartTime = 0;
    uint32_t NextMouseTime = 0;
    uint32_t NextPageTime = 0;
    uint8_t ScenePhase = 0;
    uint8_t CakePieces = 0;
    uint8_t DeskItemState = 0;
    int8_t MouseFrame = -1;
    int8_t MouseStep = 0;
    uint16_t PageSecs = 0;
    uint16_t MouseMoves = 0;

    // The scene was built whole in preview or saver mode; without it nothing is shown or
    // stepped.
    bool SceneReady = false;
    // A tick is running: a modal box inside it must not run another.
    bool InTick = false;
    // Features switched off for the rest of the run after a step of theirs raised.
    bool AnimationOff = false;
    bool PagesOff = false;
    bool MusicOff = false;
    // The clock image of a new hour could not be made: the old face stays, the clock stands.
    bool ClockOff = false;

    // ---- Mode (MainForm.cpp, MainMusic.cpp) ----
    void ScrSavBeforeConfigBoxActive(TObject* Sender);
    void ScrSavBeforePreviewActive(TObject* Sender);
    void ScrSavBeforeMainSaverActive(TObject* Sender);

    // ---- Set-up, show, palette, close, destroy (MainSetup.cpp) ----
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormPaint(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void WMQueryNewPalette(TMessage& Message) override;
    void WMPaletteChanged(TMessage& Message) override;
    void AppActivate(TObject* Sender);
    void AppDeactivate(TObject* Sender);
    void AppMessage(MSG& Msg, bool& Handled);
    // Steps 5-11 of the creation in preview and saver mode.
    void BuildScene();
    // Chooses SceneScaled, ScaleNum and ScaleDen for a W x H scene on an MW x MH screen.
    void ChooseScale(int32_t W, int32_t H, int32_t MW, int32_t MH);
    void LayOutScene(int32_t MW, int32_t MH);

    // ---- Do-nothing handlers the resource wires (MainForm.cpp) ----
    void FormClick(TObject* Sender);
    void FormDblClick(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormKeyPress(TObject* Sender, char16_t& Key);
    void FormKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void FormMouseWheel(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                        bool& Handled);

    // ---- Tick and close rules (MainTick.cpp) ----
    void tmrSceneTimer(TObject* Sender);
    void AppIdle(TObject* Sender, bool& Done);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                       int32_t Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y);
    void RequestClose();
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // The desktop ends the run (a termination signal): an agreed close without the password.
    void FormEndRequest(TObject* Sender);
    int32_t GetGraceTicks() const { return static_cast<int32_t>(Tag); }
    void SetGraceTicks(int32_t Value);
    void SetMouseMoves(uint16_t Value);

    // ---- Music calls (MainMusic.cpp) ----
    void StoreMusicState();
    void ScheduleMusic();
    void MusicNotify(TObject* Sender);
    // The tick's music step: the scheduled song has come due.
    void StartDueSong();

    // ---- Scene phases and sprites (MainPhases.cpp) ----
    void SetScenePhase(uint8_t Phase);
    void DrawSprite(TKX7ImageData* Dest, TKX7ImageData* Source, TPoint Pos, TRect SourceRect,
                    bool Direct);
    void DrawCakePieces(TKX7ImageData* Dest, bool Direct);
    void DrawDeskItem(TKX7ImageData* Dest, bool Direct);
    void DrawDesk(TKX7ImageData* Dest, bool Direct);
    void DrawMouse(TKX7ImageData* Dest, bool Direct);
    void DrawNotice();
    // The scene's next frame straight onto the screen image: the animations asked for, the
    // notice and the desk. False without a screen image.
    bool DrawNextFrame(bool DoFlame, bool DoSwing, bool DoClock);
    // A scene coordinate on the screen image: rounded down, or for a far edge up.
    int32_t ToScreen(int32_t V) const { return V * ScaleNum / ScaleDen; }
    int32_t ToScreenUp(int32_t V) const { return (V * ScaleNum + ScaleDen - 1) / ScaleDen; }
    // Where a sprite cut from SourceRect and drawn at the scene position Pos lands on the
    // screen image, scaled or not.
    TRect SpriteOnScreen(TPoint Pos, const TRect& SourceRect) const;
    // The screen image: the scene control's image, fetched anew for every use.
    TKX7ImageData* ScreenImage();

    // ---- Scene animation (MainAnimation.cpp) ----
    void AnimateScene(TKX7ImageData* Dest, bool DoFlame, bool DoSwing, bool DoClock, bool Direct);
    // The clock's step: a new hour's image, and the face of the minute (255 in ClockMinute asks
    // for it whatever the minute).
    void AnimateClock(TKX7ImageData* Dest, bool Direct);
    void AnimateLights(TKX7ImageData* Dest, bool Direct);
    void InitLights();
    void LoadClockImage();
    void AnimateMouse();
    void ShowMouseFrame(int32_t Frame);
    void ShowMouseLayer(bool Show);

    // ---- Trivia lines (MainTrivia.cpp) ----
    void LoadTrivia();
    void GetPageLayout(int32_t Position, TPageLayout& Layout);
    void GetPageText(int32_t Position, String& Text);
    void ParsePageHeader(const String& Header, TPageLayout& Layout);

    // ---- Page cycle (MainPages.cpp) ----
    void CreateFonts();
    void SchedulePageStep(uint8_t State);
    void StepPage();
    void RenderPage();

    // ---- Settings panel (MainSettingsPanel.cpp: its controls; MainSettings.cpp: the rest) ----
    void CreateSettingsControls();
    // Settings mode at creation: the check boxes from the preferences, the controls, hints.
    void FillSettingsPanel();
    void InitScrollBars();
    void UpdateSettingsControls();
    void SetHints();
    void chkMusicClick(TObject* Sender);
    void chkInfoClick(TObject* Sender);
    void chkScalingClick(TObject* Sender);
    void chkNoMouseClick(TObject* Sender);
    void rgIntervalPresetsClick(TObject* Sender);
    void rgDurationPresetsClick(TObject* Sender);
    void sbIntervalChange(TObject* Sender);
    void sbBaseTimeChange(TObject* Sender);
    void sbCharTimeChange(TObject* Sender);
    void cmdOKClick(TObject* Sender);
    void cmdReadMeClick(TObject* Sender);
    void cmdVisitClick(TObject* Sender);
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
// The open image library, owned by the form as a component.
extern TKX7Library* ImageLibrary;
// The worker thread started when the form is shown.
extern TMoveTimer* MoveTimerThread;
// The scene is drawn scaled, by SceneScale (ScaleX = ScaleY = ScaleNum over ScaleDen).
extern bool SceneScaled;
extern TKX7LayerInfo SceneScale;
// The exit status of the run: 1 after a set-up that failed.
extern int32_t ExitStatus;
// Set only by tests: every frame draws the whole desk, as a drawing that does not track what
// changed would, so that the pictures of both can be compared.
extern bool DeskDrawnWhole;
// The tick's gate and the last animation slot it reached.
extern bool IdleSeen;
extern uint32_t LastSlot;
// Timing of the first dissolve.
extern uint32_t FadeStart;
extern bool FadeMeasured;
extern bool SlowFades;

// The page timing presets (MainPageTiming.cpp): seconds between pages, fixed display seconds
// of a page, extra display milliseconds per character, and the display seconds of a page
// whose text has Length characters.
uint16_t IntervalSecs();
uint16_t BaseReadSecs();
uint16_t CharReadMSecs();
uint16_t PageDisplaySecs(int32_t Length);

// The notice cell that Phase shows today, or -1 for none.
int32_t NoticeCell(uint8_t Phase);
// Phase shows a notice whatever the date: a page waits longer before it covers the notice.
bool PhaseHasNotice(uint8_t Phase);

// Low when Value < Low, else High when Value > High, else Value.
int32_t ClampHeaderValue(int32_t Value, int32_t Low, int32_t High);

// The system tick count Delay ms from now, never 0 (which stands for "none").
uint32_t DeadlineAfter(uint32_t Delay);

// The deadline has come: Now is at or past Deadline, read across the 32-bit counter's wrap.
inline bool DeadlinePassed(uint32_t Deadline, uint32_t Now) {
    return static_cast<int32_t>(Now - Deadline) >= 0;
}

// Runs one step of the scene; a step that raises is reported once and Off switches its feature
// off for the rest of the run.
template <class Step> void RunStep(TFormSS& Form, bool& Off, Step&& Work) {
    try {
        Work();
    } catch (...) {
        // Off first: the box pumps the timer, and the feature must not fail into it again.
        Off = true;
        Application->HandleException(&Form);
    }
}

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
