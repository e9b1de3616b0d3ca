// The page cycle: the page fonts, the schedule of the page steps, the four page states with
// the dissolve, and the rendering of a page. Includes Main.h, the preferences, the fonts, the
// text block, the image handles, the shuffles and the platform's clock.
#include <algorithm>

#include "app/Main.h"
#include "app/Prefs.h"
#include "display/ArtTables.h"
#include "display/Hotimage.h"
#include "display/KX7Font.h"
#include "display/TxtBlock.h"
#include "foundation/VynRand.h"
#include "imaging/KX7Lib.h"
#include "platform/system/Clock.h"

uint32_t FadeStart = 0;
bool FadeMeasured = false;
bool SlowFades = false;

namespace {

// FadeStep 11 leaves the page out of the picture, 1 shows all of it; in between the page is
// drawn sparse with one pixel in every DissolveSteps[FadeStep] along each row.
constexpr uint8_t FadeNoPage = 11;
constexpr uint8_t FadeWholePage = 1;
constexpr uint8_t DissolveSteps[FadeNoPage] = {0, 0, 3, 4, 5, 7, 11, 13, 17, 19, 23};

constexpr uint32_t FadeFrameMSecs = 55;
// A first fade-in slower than this cuts every later fade to one step.
constexpr uint32_t SlowFadeMSecs = 1500;
// A notice stays up at least this long before a page covers it.
constexpr uint16_t NoticeSecs = 15;

// Font set s draws with PageFontNames[2s - 2] as "r" and PageFontNames[2s - 1] as "b"; the
// first two characters name the metric table.
const char* const PageFontNames[PageFontCount] = {"15bo18bp", "15bo18rp", "16cg24bp",
                                                  "16cg24rp", "17co28bp", "17co28rp"};

// Shows all of Image on the screen image, stretched when the scene is scaled; Image's
// transparent pixels leave the picture underneath.
void ShowOnScreen(TFormSS& F, TKX7ImageData* Image) {
    TKX7ImageData* screen = F.ScreenImage();
    if (screen == nullptr)
        return;
    if (SceneScaled)
        screen->StretchDraw(screen->GetBounds(), Image, Image->GetBounds());
    else
        screen->Draw(TPoint{0, 0}, Image, Image->GetBounds());
}

// One dissolve frame, composed from scratch at scene size: the background, the scene one
// animation step on, the desk and the mouse, the page drawn sparse; then one copy to the screen.
void ComposeFadeFrame(TFormSS& F) {
    TKX7ImageData* frame = F.imgCompose->GetImage();
    TKX7ImageData* scene = F.imgScene->GetImage();
    frame->Draw(TPoint{0, 0}, scene, scene->GetBounds());
    F.ClockMinute = 255;
    F.AnimateScene(frame, true, true, true, false);
    F.DrawDesk(frame, false);
    F.DrawMouse(frame, false);
    if (F.FadeStep > FadeWholePage && F.FadeStep < FadeNoPage) {
        TKX7ImageData* page = F.imgPage->GetImage();
        frame->DrawSparse(TPoint{0, 0}, page, page->GetBounds(), DissolveSteps[F.FadeStep]);
    }
    ShowOnScreen(F, frame);
}

// The scene as it stands without a page: the background with the current frames, the notice,
// the desk and the mouse layer.
void RestoreScene(TFormSS& F) {
    if (F.imgScene)
        ShowOnScreen(F, F.imgScene->GetImage());
    F.ClockMinute = 255;
    F.DrawNextFrame(true, true, true);
    F.ShowMouseLayer(true);
}

// Every state moves on to its successor and sets its deadline before it draws, so a step that
// raises is never run again for the same page.
void Step(TFormSS& F) {
    switch (F.PageState) {
    case 0:
        F.FadeStep = SlowFades ? 2 : FadeNoPage;
        F.SchedulePageStep(1);
        F.RenderPage();
        F.PageIndex = F.PageIndex + 1;
        // The mouse stands still while the page is up: its frame becomes part of the picture.
        if (TKX7ImageData* screen = F.ScreenImage())
            F.DrawMouse(screen, true);
        F.ShowMouseLayer(false);
        // Every page is shown once before any is shown again.
        if (F.PageIndex >= F.PageCount) {
            if (!TriviaOrder.empty())
                MakeShuffledVectorAll(TriviaOrder, 0);
            F.PageIndex = 0;
        }
        if (!FadeMeasured)
            FadeStart = GetTickCount();
        break;
    case 1:
        F.FadeStep = F.FadeStep - 1;
        if (F.FadeStep <= FadeWholePage) {
            F.FadeStep = FadeWholePage;
            F.SchedulePageStep(2);
            if (!FadeMeasured) {
                FadeMeasured = true;
                SlowFades = GetTickCount() - FadeStart > SlowFadeMSecs;
            }
            if (F.ScenePhase == DarkPhase) {
                // The day background surrounds the page while it is read; the phase still
                // counts as the dark one for the step that follows.
                F.SetScenePhase(0);
                ShowOnScreen(F, F.imgScene->GetImage());
                F.ScenePhase = DarkPhase;
            }
            ShowOnScreen(F, F.imgPage->GetImage());
        } else {
            F.SchedulePageStep(1);
            ComposeFadeFrame(F);
        }
        break;
    case 2: {
        const uint8_t next = F.ScenePhase >= DarkPhase ? 0 : F.ScenePhase + 1;
        F.FadeStep = SlowFades ? 10 : FadeWholePage;
        F.SchedulePageStep(3);
        F.SetScenePhase(next);
        break;
    }
    default:
        F.FadeStep = F.FadeStep + 1;
        if (F.FadeStep >= FadeNoPage) {
            F.FadeStep = FadeNoPage;
            F.SchedulePageStep(0);
            RestoreScene(F);
        } else {
            F.SchedulePageStep(3);
            ComposeFadeFrame(F);
        }
        break;
    }
}

} // namespace

void TFormSS::CreateFonts() {
    TKX7Font::RegisterMetrics(15, &FontMetrics15);
    TKX7Font::RegisterMetrics(16, &FontMetrics16);
    TKX7Font::RegisterMetrics(17, &FontMetrics17);
    // The library owns the fonts and frees them with itself.
    for (int i = 0; i < PageFontCount; ++i)
        Fonts[i] = new TKX7Font(ImageLibrary, PageFontNames[i]);
}

void TFormSS::SchedulePageStep(uint8_t State) {
    if (PagesOff)
        return;
    uint32_t secs = IntervalSecs();
    if (Preferences->ShowInfoBox && PhaseHasNotice(ScenePhase))
        secs = std::max<uint32_t>(secs, NoticeSecs);
    uint32_t delay = FadeFrameMSecs;
    if (State == 0)
        delay = secs * 1000;
    else if (State == 2)
        delay = PageSecs * 1000u;
    NextPageTime = DeadlineAfter(delay);
    PageState = State;
}

void TFormSS::StepPage() {
    try {
        Step(*this);
    } catch (...) {
        // The pages go off after a failed step, and the tick animates only while no page is up:
        // the scene comes back so that it runs on. The step's own failure is the one reported;
        // should the scene fail to come back as well, the picture stays as it is.
        PageState = 0;
        FadeStep = FadeNoPage;
        try {
            RestoreScene(*this);
        } catch (...) {
        }
        throw;
    }
}

void TFormSS::RenderPage() {
    if (PageIndex < 0 || PageIndex >= PageCount)
        return;
    TKX7ImageData* page = imgPage->GetImage();
    TKX7ImageData* parchment = imgParchment->GetImage();
    page->Draw(TPoint{0, 0}, parchment, parchment->GetBounds());
    TPageLayout layout;
    GetPageLayout(PageIndex, layout);
    if (layout.Ornament > 0 && layout.Ornament < OrnamentCellCount)
        page->Draw(TPoint{layout.OrnamentX, layout.OrnamentY}, imgOrnament->GetImage(),
                   OrnamentCells[layout.Ornament]);
    const int set = std::clamp<int>(layout.FontSet, 1, PageFontCount / 2);
    TTextBlock block(Fonts[2 * set - 2], u"r");
    block.AddFont(Fonts[2 * set - 1], u"b");
    block.SetMargins(static_cast<int16_t>(layout.SideMargin + layout.Shift),
                     static_cast<int16_t>(layout.TopMargin),
                     static_cast<int16_t>(layout.SideMargin - layout.Shift), 0);
    block.LineGap = static_cast<int8_t>(layout.LineSpacing);
    String text;
    GetPageText(PageIndex, text);
    block.Draw(page, page->GetBounds(), text.c_str(), nullptr, true);
    PageSecs = PageDisplaySecs(static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
}
