// The scene's phases and the drawing of its sprites: the phase table, the sprite rule
// (direct and scaled, or at scene size), cake, desk item, desk, mouse and notice.
// Includes Main.h, the shared scene tables, the preferences, image handles and the clocks.
#include <algorithm>
#include <memory>

#include "app/Main.h"
#include "app/Prefs.h"
#include "display/ArtTables.h"
#include "display/Hotimage.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"

namespace {
struct TPhaseRow {
    uint8_t CakePieces;
    uint8_t DeskItemState;
    int8_t FirstMouseFrame;
    int8_t NoticeCell; // -1: none
};
// By phase 0..10. The first mouse delay follows its own rule below.
constexpr TPhaseRow PhaseTable[DarkPhase + 1] = {
    {6, 1, -1, -1}, {5, 2, -1, 0}, {4, 3, -1, -1}, {4, 2, 0, 1},   {4, 3, 11, -1}, {3, 1, 9, 2},
    {3, 3, 5, -1},  {3, 2, 11, 3}, {2, 3, 7, -1},  {1, 1, -1, -1}, {0, 3, -1, -1}};
// This cell's notice ran out with the year 2000.
constexpr int8_t DatedNoticeCell = 3;

// All that a cake piece or a desk item of any phase covers on the screen image.
TRect DeskOnScreen(const TFormSS& F) {
    TRect desk = F.SpriteOnScreen(CakePositions[0], CakeRects[0]);
    auto include = [&desk](const TRect& R) {
        desk = TRect{std::min(desk.Left, R.Left), std::min(desk.Top, R.Top),
                     std::max(desk.Right, R.Right), std::max(desk.Bottom, R.Bottom)};
    };
    for (int i = 1; i < CakePieceCount; ++i)
        include(F.SpriteOnScreen(CakePositions[i], CakeRects[i]));
    for (int s = 1; s < DeskItemStateCount; ++s)
        include(F.SpriteOnScreen(DeskItemPositions[s], DeskItemRects[s]));
    return desk;
}

// The desk stands in front of the rest of the scene, and a desk drawn over itself changes no
// pixel: it only has to go back where the screen image changed since it was last shown (the
// damage), which on a steady tick is the few lights that reach behind it, and on the first
// frame after a page the whole screen. Each sprite is drawn with the same stretch as a whole
// one, cut to those rectangles; a rectangle that misses the desk needs no drawing.
void DrawDeskWhereChanged(TFormSS& F, TKX7ImageData* Screen) {
    // Drawing inside a damaged rectangle damages only what the list holds already, so the
    // list stays as it is; the walk still ends at the node that was last when it began.
    TVynNode* const last = Screen->Damage.Tail;
    if (last == nullptr)
        return;
    const TRect desk = DeskOnScreen(F);
    TKX7ClipKeeper restore(Screen);
    for (TVynNode* n = Screen->Damage.Head;; n = n->Next) {
        const TRect& r = static_cast<TDamageNode*>(n)->Rect;
        TRect onDesk;
        if (IntersectRect(onDesk, r, desk) && IntersectRect(Screen->Clip, r, restore.Saved()))
            F.DrawDesk(Screen, true);
        if (n == last)
            break;
    }
}

int8_t CellOf(uint8_t Phase) {
    return Phase <= DarkPhase ? PhaseTable[Phase].NoticeCell : -1;
}
} // namespace

int32_t NoticeCell(uint8_t Phase) {
    const int8_t cell = CellOf(Phase);
    if (cell == DatedNoticeCell && Date() >= EncodeDate(2001, 1, 1))
        return -1;
    return cell;
}

bool PhaseHasNotice(uint8_t Phase) {
    const int8_t cell = CellOf(Phase);
    return cell >= 0 && cell != DatedNoticeCell;
}

TRect TFormSS::SpriteOnScreen(TPoint Pos, const TRect& SourceRect) const {
    const int32_t w = SourceRect.Right - SourceRect.Left;
    const int32_t h = SourceRect.Bottom - SourceRect.Top;
    // Near edges rounded down, far edges up, so neighbouring sprites leave no seam.
    return TRect{ToScreen(Pos.X), ToScreen(Pos.Y), ToScreenUp(Pos.X + w), ToScreenUp(Pos.Y + h)};
}

TKX7ImageData* TFormSS::ScreenImage() {
    return gfxaScene->GetImage();
}

void TFormSS::DrawSprite(TKX7ImageData* Dest, TKX7ImageData* Source, TPoint Pos, TRect SourceRect,
                         bool Direct) {
    if (Direct && SceneScaled) {
        TKX7ImageData* screen = ScreenImage();
        if (screen == nullptr)
            return;
        screen->StretchDraw(SpriteOnScreen(Pos, SourceRect), Source, SourceRect);
        return;
    }
    Dest->Draw(Pos, Source, SourceRect);
}

void TFormSS::DrawCakePieces(TKX7ImageData* Dest, bool Direct) {
    TKX7ImageData* desk = imgDesk->GetImage();
    for (int i = 0; i < CakePieces && i < CakePieceCount; ++i)
        DrawSprite(Dest, desk, CakePositions[i], CakeRects[i], Direct);
}

void TFormSS::DrawDeskItem(TKX7ImageData* Dest, bool Direct) {
    const uint8_t s = DeskItemState;
    if (s == 0 || s >= DeskItemStateCount)
        return;
    DrawSprite(Dest, imgDesk->GetImage(), DeskItemPositions[s], DeskItemRects[s], Direct);
}

void TFormSS::DrawDesk(TKX7ImageData* Dest, bool Direct) {
    if (ScenePhase == DarkPhase)
        return;
    DrawCakePieces(Dest, Direct);
    DrawDeskItem(Dest, Direct);
}

void TFormSS::DrawMouse(TKX7ImageData* Dest, bool Direct) {
    if (!Preferences->ShowMouse || MouseFrame < 0 || MouseFrame >= MouseFrameCount)
        return;
    DrawSprite(Dest, imgDesk->GetImage(), MousePositions[MouseFrame], MouseRects[MouseFrame],
               Direct);
}

void TFormSS::DrawNotice() {
    if ((ModeFlags & mfSaver) == 0 || !Preferences->ShowInfoBox)
        return;
    const int32_t k = NoticeCell(ScenePhase);
    TKX7ImageData* screen = ScreenImage();
    if (k < 0 || screen == nullptr)
        return;
    // The notice keeps its own size at every scale; its top-right corner follows the anchor.
    const int32_t x = ToScreen(NoticeAnchor.X) - NoticeWidth;
    const int32_t y = ToScreen(NoticeAnchor.Y);
    screen->FillRect(TRect{x + NoticeShadow, y + NoticeHeight, x + NoticeShadow + NoticeWidth,
                           y + NoticeHeight + NoticeShadow},
                     0);
    screen->FillRect(TRect{x + NoticeWidth, y + NoticeShadow, x + NoticeWidth + NoticeShadow,
                           y + NoticeShadow + NoticeHeight - NoticeShadow},
                     0);
    screen->Draw(TPoint{x, y}, imgNotices->GetImage(), NoticeRects[k]);
}

bool DeskDrawnWhole = false;

bool TFormSS::DrawNextFrame(bool DoFlame, bool DoSwing, bool DoClock) {
    TKX7ImageData* screen = ScreenImage();
    if (screen == nullptr)
        return false;
    AnimateScene(screen, DoFlame, DoSwing, DoClock, true);
    DrawNotice();
    if (DeskDrawnWhole)
        DrawDesk(screen, true);
    else
        DrawDeskWhereChanged(*this, screen);
    return true;
}

void TFormSS::SetScenePhase(uint8_t Phase) {
    if (Phase > DarkPhase)
        Phase = 0;
    const bool newBackground = Phase == 0 || Phase == DarkPhase;
    if (newBackground) {
        // The new background is made whole before the old one goes. One that cannot be had
        // leaves the phase and its background as they were and stops the animation: the
        // scene stands as it is, while the tick goes on counting for the close rules.
        try {
            std::unique_ptr<THotImage> next(
                THotImage::CreateNamed(Phase == DarkPhase ? u"darkness" : u"scene", false));
            next->GetImage();
            delete imgScene;
            imgScene = next.release();
        } catch (...) {
            AnimationOff = true;
            throw;
        }
    }
    ScenePhase = Phase;
    if (newBackground) {
        ClockMinute = 255;
        AnimateScene(imgScene->GetImage(), true, true, true, false);
    }
    uint32_t delay = 0;
    if (Phase >= 3 && Phase <= 7)
        delay = 1000 + Random(1000);
    else if (Phase == 8)
        delay = 4000;
    const TPhaseRow& row = PhaseTable[Phase];
    DeskItemState = row.DeskItemState;
    CakePieces = row.CakePieces;
    ShowMouseLayer(false);
    if (row.FirstMouseFrame >= 0)
        ShowMouseFrame(row.FirstMouseFrame);
    MouseFrame = row.FirstMouseFrame;
    NextMouseTime = DeadlineAfter(delay);
    MouseStep = 0;
}
