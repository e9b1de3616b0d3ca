// The page cycle on the running saver: the four states with their deadlines, the dissolve
// frames on the screen image, the phase that moves on with every page, the dark phase, the
// reshuffled order, the slow-machine rule and a step that fails.
#include "app/scene_fixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/ObfTextFormat.h"
#include "display/ArtTables.h"
#include "display/KX7Font.h"
#include "display/TxtBlock.h"
#include "imaging/KX7Image.h"
#include "platform/system/Clock.h"
#include "platform/system/WinTypes.h"

namespace scenetest {
namespace {

// The Step of the sparse page for FadeStep 2..10.
constexpr uint8_t ExpectedSteps[11] = {0, 0, 3, 4, 5, 7, 11, 13, 17, 19, 23};

// Five seconds between pages, one second of reading, no notice, unscaled.
const char* const QuickPages = "IntervalMode=0\r\nReadTimeMode=3\r\nCustomBaseReadSecs=1\r\n"
                               "CustomCharReadMSecs=0\r\nShowInfoBox=0\r\nSizeToScreen=0\r\n";

struct TStepSeen {
    uint8_t State, Fade;
    uint64_t AtMs;
};

class PageCycleTest : public SaverTest {
protected:
    TFormSS& StartSaver(const std::string& Prefs = QuickPages) {
        WritePrefs(Prefs);
        TFormSS& f = Start({"/s"});
        EXPECT_TRUE(f.SceneReady);
        Show();
        return f;
    }
    // Runs tick by tick until Until holds after a change of the page state or dissolve step
    // (at most LimitMs), calling Seen after each change.
    template <class TSeen, class TUntil>
    void Watch(TSeen Seen, TUntil Until, uint64_t LimitMs = 120000) {
        TFormSS& f = *FormSS;
        uint8_t state = f.PageState, fade = f.FadeStep;
        const uint64_t end = H->NowMs() + LimitMs;
        while (H->NowMs() < end && !Application->Terminated()) {
            RunTicks(1);
            if (f.PageState == state && f.FadeStep == fade)
                continue;
            state = f.PageState;
            fade = f.FadeStep;
            Seen(TStepSeen{state, fade, H->NowMs()});
            if (Until())
                return;
        }
        ADD_FAILURE() << "the page cycle did not get there in " << LimitMs << " ms";
    }
    // Runs until the page state has been through 3 and is back at 0.
    std::vector<TStepSeen> OneCycle(std::function<void(const TStepSeen&)> Also = {}) {
        std::vector<TStepSeen> seen;
        bool faded = false;
        Watch(
            [&](const TStepSeen& s) {
                seen.push_back(s);
                faded = faded || s.State == 3;
                if (Also)
                    Also(s);
            },
            [&] { return faded && FormSS->PageState == 0; });
        return seen;
    }

    // Checks a dissolve frame on the screen image: in the top rows, where only the background
    // lies under the page, the page shows exactly at the pixels a sparse draw of Step picks
    // and the background everywhere else. Rows from Top to Bottom, columns from Left on.
    void ExpectSparseFrame(uint8_t Step, int32_t Left = 0, int32_t Top = 0, int32_t Bottom = 44) {
        TFormSS& f = *FormSS;
        TKX7ImageData* screen = Screen();
        TKX7ImageData* page = f.imgPage->GetImage();
        TKX7ImageData* scene = f.imgScene->GetImage();
        std::unique_ptr<THotImage> maskImage(THotImage::CreateBlank(page->Width, page->Height));
        std::unique_ptr<THotImage> ink(THotImage::CreateBlank(page->Width, page->Height));
        TKX7ImageData* mask = maskImage->GetImage();
        mask->FillRect(mask->GetBounds(), 0);
        ink->GetImage()->FillRect(mask->GetBounds(), 1);
        mask->DrawSparse(TPoint{0, 0}, ink->GetImage(), mask->GetBounds(), Step);
        int wrong = 0, pagePixels = 0, scenePixels = 0;
        for (int32_t y = Top; y < Bottom; ++y)
            for (int32_t x = Left; x < page->Width; ++x) {
                const uint8_t p = page->GetPixel({x, y}), b = scene->GetPixel({x, y});
                if (page->TransparentIndex() == p || p == b)
                    continue; // the page cannot be told from the background here
                const bool picked = mask->GetPixel({x, y}) == 1;
                (picked ? pagePixels : scenePixels)++;
                if (screen->GetPixel({x, y}) != (picked ? p : b))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "Step " << int(Step);
        EXPECT_GT(pagePixels, 0) << "Step " << int(Step);
        EXPECT_GT(scenePixels, 0) << "Step " << int(Step);
    }
    // The whole page covers the screen image wherever it is not transparent.
    void ExpectWholePage() {
        TKX7ImageData* page = FormSS->imgPage->GetImage();
        TKX7ImageData* screen = Screen();
        int wrong = 0, opaque = 0;
        for (int32_t y = 0; y < page->Height; y += 3)
            for (int32_t x = 0; x < page->Width; ++x) {
                const uint8_t p = page->GetPixel({x, y});
                if (p == page->TransparentIndex())
                    continue;
                ++opaque;
                wrong += screen->GetPixel({x, y}) != p;
            }
        EXPECT_GT(opaque, page->Width * page->Height / 6);
        EXPECT_EQ(wrong, 0);
    }
    // The screen image's top rows are the background again.
    void ExpectSceneBack(int32_t Left = 0) {
        TKX7ImageData* scene = FormSS->imgScene->GetImage();
        int wrong = 0;
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = Left; x < scene->Width; ++x)
                wrong += Screen()->GetPixel({x, y}) != scene->GetPixel({x, y});
        EXPECT_EQ(wrong, 0);
    }
    // The next page's step is due Ms from now.
    void ExpectDueIn(uint32_t Ms) { EXPECT_EQ(FormSS->NextPageTime - GetTickCount(), Ms); }
};

TEST_F(PageCycleTest, APageDissolvesInIsReadAndDissolvesOutOverTheNextPhase) {
    TFormSS& f = StartSaver();
    ASSERT_FALSE(f.PagesOff);
    ASSERT_GT(f.PageCount, 1);
    EXPECT_EQ(f.PageState, 0);
    ExpectDueIn(5000);
    const uint64_t start = H->NowMs();
    const std::vector<TStepSeen> seen = OneCycle([&](const TStepSeen& s) {
        if (s.Fade >= 2 && s.Fade <= 10 && (s.State == 1 || s.State == 3))
            ExpectSparseFrame(ExpectedSteps[s.Fade]);
        if (s.State == 2)
            ExpectWholePage();
        if (s.State == 0)
            ExpectSceneBack();
    });
    std::vector<std::pair<int, int>> want{{1, 11}};
    for (int fade = 10; fade >= 2; --fade)
        want.push_back({1, fade});
    want.push_back({2, 1});
    want.push_back({3, 1});
    for (int fade = 2; fade <= 10; ++fade)
        want.push_back({3, fade});
    want.push_back({0, 11});
    std::vector<std::pair<int, int>> got;
    for (const TStepSeen& s : seen)
        got.push_back({s.State, s.Fade});
    ASSERT_EQ(got, want);
    // The interval, then a step every 55 ms, the reading time, and 55 ms steps again.
    EXPECT_GE(seen[0].AtMs - start, 5000u);
    EXPECT_LT(seen[0].AtMs - start, 5000u + 55);
    for (size_t i = 1; i < seen.size(); ++i) {
        const uint64_t gap = seen[i].AtMs - seen[i - 1].AtMs;
        if (seen[i].State == 3 && seen[i].Fade == 1)
            EXPECT_EQ(gap, (1000u + 54) / 55 * 55) << i; // the reading time, met at a tick
        else
            EXPECT_EQ(gap, 55u) << i;
    }
    EXPECT_EQ(f.ScenePhase, 1);
    EXPECT_EQ(f.PageIndex, 1);
    EXPECT_EQ(f.PageSecs, 1);
    EXPECT_TRUE(FadeMeasured);
    EXPECT_FALSE(SlowFades) << "ten steps of 55 ms are no slow machine";
    ExpectDueIn(5000);
}

TEST_F(PageCycleTest, AScaledSceneGetsEachFrameAsOneStretchedCopy) {
    TFormSS& f = StartSaver("IntervalMode=0\r\nShowInfoBox=0\r\nSizeToScreen=1\r\n");
    ASSERT_TRUE(SceneScaled);
    int frames = 0;
    Watch(
        [&](const TStepSeen& s) {
            if (s.State != 1 || s.Fade < 2 || s.Fade > 10)
                return;
            ++frames;
            // The frame composed at scene size, stretched over the whole screen image.
            TKX7ImageData* screen = Screen();
            std::unique_ptr<THotImage> want(THotImage::CreateBlank(screen->Width, screen->Height));
            TKX7ImageData* compose = f.imgCompose->GetImage();
            want->GetImage()->StretchDraw(screen->GetBounds(), compose, compose->GetBounds());
            int differ = 0;
            for (int32_t y = 0; y < screen->Height; y += 2)
                for (int32_t x = 0; x < screen->Width; ++x)
                    differ += screen->GetPixel({x, y}) != want->GetImage()->GetPixel({x, y});
            EXPECT_EQ(differ, 0) << "FadeStep " << int(s.Fade);
        },
        [&] { return f.PageState == 2; });
    EXPECT_EQ(frames, 9);
}

TEST_F(PageCycleTest, ANoticeHoldsThePageBackFifteenSecondsInItsPhases) {
    TFormSS& f = StartSaver("IntervalMode=0\r\nShowInfoBox=1\r\n");
    struct {
        uint8_t interval;
        bool info;
        uint32_t notice, other; // ms in phases 1, 3 and 5, and in the rest
    } cases[] = {{0, true, 15000, 5000},
                 {0, false, 5000, 5000},
                 {1, true, 15000, 15000},
                 {2, true, 60000, 60000}};
    for (const auto& c : cases) {
        Preferences->IntervalMode = c.interval;
        Preferences->ShowInfoBox = c.info;
        for (uint8_t phase = 0; phase <= DarkPhase; ++phase) {
            f.ScenePhase = phase;
            f.SchedulePageStep(0);
            const bool notice = phase == 1 || phase == 3 || phase == 5;
            EXPECT_EQ(f.NextPageTime - GetTickCount(), notice ? c.notice : c.other)
                << "interval mode " << int(c.interval) << ", phase " << int(phase);
            EXPECT_EQ(f.PageState, 0);
        }
    }
    f.PageSecs = 14;
    for (uint8_t state : {1, 2, 3}) {
        f.SchedulePageStep(state);
        EXPECT_EQ(f.PageState, state);
        EXPECT_EQ(f.NextPageTime - GetTickCount(), state == 2 ? 14000u : 55u);
    }
}

TEST_F(PageCycleTest, AfterThePageOfPhaseOneTheNoticeHoldsTheNextPageBack) {
    TFormSS& f = StartSaver("IntervalMode=0\r\nReadTimeMode=3\r\nCustomBaseReadSecs=1\r\n"
                            "CustomCharReadMSecs=0\r\nShowInfoBox=1\r\nSizeToScreen=0\r\n");
    OneCycle();
    EXPECT_EQ(f.ScenePhase, 1);
    ExpectDueIn(15000);
}

TEST_F(PageCycleTest, APageInTheDarkPhaseIsReadOnTheDayBackgroundAndLeavesPhaseZero) {
    TFormSS& f = StartSaver();
    f.SetScenePhase(DarkPhase);
    // The candle stands at the top left of the dark scene: the frames are checked right of it.
    const int32_t right = CandlePosition.X + CandleFrameWidth;
    bool sawPage = false;
    OneCycle([&](const TStepSeen& s) {
        if (s.State == 1 && s.Fade >= 2 && s.Fade <= 10) {
            EXPECT_EQ(f.ScenePhase, DarkPhase);
            ExpectSparseFrame(ExpectedSteps[s.Fade], right);
        }
        if (s.State == 2) {
            sawPage = true;
            EXPECT_EQ(f.ScenePhase, DarkPhase) << "the phase still counts as the dark one";
            // The day background is in place under the page.
            std::unique_ptr<THotImage> day(THotImage::CreateNamed(u"scene", false));
            TKX7ImageData* d = day->GetImage();
            TKX7ImageData* scene = f.imgScene->GetImage();
            EXPECT_EQ(scene->GetPixel({5, 5}), d->GetPixel({5, 5}));
            ExpectWholePage();
        }
        if (s.State == 3 && s.Fade >= 2 && s.Fade <= 10) {
            EXPECT_EQ(f.ScenePhase, 0);
            ExpectSparseFrame(ExpectedSteps[s.Fade]);
        }
    });
    EXPECT_TRUE(sawPage);
    EXPECT_EQ(f.ScenePhase, 0);
    EXPECT_EQ(f.CakePieces, 6);
    // The desk of phase 0 is drawn again when the scene is back.
    TKX7ImageData* desk = f.imgDesk->GetImage();
    // The back of the cake's top, which the later pieces (front, left, bite) leave alone.
    const TPoint cake{CakePositions[1].X + 60, CakePositions[1].Y + 18};
    EXPECT_EQ(Screen()->GetPixel(cake),
              desk->GetPixel({CakeRects[1].Left + 60, CakeRects[1].Top + 18}));
}

TEST_F(PageCycleTest, ElevenPagesTakeTheSceneThroughEveryPhase) {
    TFormSS& f = StartSaver();
    std::vector<int> phases;
    for (int page = 0; page < 11; ++page) {
        OneCycle();
        phases.push_back(f.ScenePhase);
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
}

TEST_F(PageCycleTest, TheOrderIsShuffledAnewAfterItsLastPosition) {
    TFormSS& f = StartSaver();
    const int32_t last = f.PageCount - 1;
    f.PageIndex = last;
    const std::vector<int32_t> before = TriviaOrder;
    String lastText;
    f.GetPageText(last, lastText);
    f.StepPage();
    EXPECT_EQ(f.PageState, 1);
    EXPECT_EQ(f.PageIndex, 0);
    EXPECT_EQ(f.PageSecs, PageDisplaySecs(static_cast<int32_t>(lastText.size())))
        << "the page rendered is the last of the old order";
    ASSERT_EQ(TriviaOrder.size(), before.size());
    EXPECT_NE(TriviaOrder, before);
    std::vector<int32_t> sorted = TriviaOrder;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(sorted[i], static_cast<int32_t>(i));
    for (size_t p = 0; p < TriviaOrder.size(); ++p)
        EXPECT_NE(TriviaOrder[p], static_cast<int32_t>(p));
}

TEST_F(PageCycleTest, AfterASlowFirstFadeEveryFadeTakesOneStep) {
    TFormSS& f = StartSaver();
    // The first page is due; then the machine stalls for 1.6 s in the middle of the fade-in.
    Watch([](const TStepSeen&) {}, [&] { return f.PageState == 1 && f.FadeStep == 8; });
    H->AdvanceMs(1600);
    Watch([](const TStepSeen&) {}, [&] { return f.PageState == 2; });
    EXPECT_TRUE(FadeMeasured);
    EXPECT_TRUE(SlowFades);
    EXPECT_EQ(f.FadeStep, 1);
    // The first fade-out after the measurement is already a single step.
    std::vector<TStepSeen> seen = OneCycle();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].State, 3);
    EXPECT_EQ(seen[0].Fade, 10);
    EXPECT_EQ(seen[1].State, 0);
    EXPECT_EQ(seen[1].AtMs - seen[0].AtMs, 55u);
    ExpectSceneBack();
    // The next page: whole 55 ms after its interval, the scene back 55 ms after its reading.
    seen = OneCycle([&](const TStepSeen& s) {
        if (s.State == 2)
            ExpectWholePage();
    });
    std::vector<std::pair<int, int>> got;
    for (const TStepSeen& s : seen)
        got.push_back({s.State, s.Fade});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 10}, {0, 11}}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].AtMs - seen[0].AtMs, 55u);
    EXPECT_EQ(seen[3].AtMs - seen[2].AtMs, 55u);
}

TEST_F(PageCycleTest, FontSetThreeAndAShiftDrawWithTheirFontsAndMargins) {
    // One page: font set 3, side margin 40, top 30, shift -20, no ornament.
    const std::string header = "0300040030108000600120";
    const std::string text = "Reindeer \\bpull\\r the sleigh over the snowy hills and far away "
                             "across the frozen lakes of the north, all through the night.";
    std::string data = ObfRecords({header, text});
    if (ObfIsScrambled(data.size()))
        data.push_back('\0');
    TTestFolders::WriteFile(Root + "dat/quizinfo.dat", data);
    TFormSS& f = StartSaver();
    ASSERT_EQ(f.PageCount, 1);
    // A font's glyphs are the library image of its name.
    ASSERT_TRUE(f.Fonts[4]->ImageNode && f.Fonts[5]->ImageNode);
    EXPECT_EQ(f.Fonts[4]->ImageNode->Name.ToString(), u"17co28bp");
    EXPECT_EQ(f.Fonts[5]->ImageNode->Name.ToString(), u"17co28rp");
    f.RenderPage();
    TKX7ImageData* page = f.imgPage->GetImage();

    // The same text drawn by hand with the set's fonts and the shifted margins.
    std::unique_ptr<THotImage> want(THotImage::CreateBlank(page->Width, page->Height));
    TKX7ImageData* w = want->GetImage();
    TKX7ImageData* parchment = f.imgParchment->GetImage();
    w->Draw(TPoint{0, 0}, parchment, parchment->GetBounds());
    TTextBlock block(f.Fonts[4], u"r");
    block.AddFont(f.Fonts[5], u"b");
    block.SetMargins(40 - 20, 30, 40 + 20, 0);
    block.LineGap = 0;
    const String wide = FromUtf8(text);
    block.Draw(w, w->GetBounds(), wide.c_str(), nullptr, true);
    int differ = 0, inkLeft = page->Width, inkRight = -1;
    for (int32_t y = 0; y < page->Height; ++y)
        for (int32_t x = 0; x < page->Width; ++x) {
            differ += page->GetPixel({x, y}) != w->GetPixel({x, y});
            if (page->GetPixel({x, y}) != parchment->GetPixel({x, y})) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    EXPECT_EQ(differ, 0);
    // The text starts 20 pixels nearer the left edge than the side margin and wraps 20
    // pixels farther in on the right.
    EXPECT_GE(inkLeft, 20);
    EXPECT_LT(inkLeft, 40);
    EXPECT_LE(inkRight, page->Width - 60);
    EXPECT_GT(inkRight, page->Width - 200);
}

TEST_F(PageCycleTest, TheOrnamentIsDrawnFromItsCellAtItsPlace) {
    TFormSS& f = StartSaver();
    // Ornament 20 at (400, 250); a short text in the top left corner, far from it.
    const int32_t page0 = TriviaOrder.at(0);
    f.TriviaList->SetString(2 * page0, u"0100020030128020500350");
    f.TriviaList->SetString(2 * page0 + 1, u"Holly");
    f.PageIndex = 0;
    f.RenderPage();
    const TRect cell = OrnamentCells[20];
    ASSERT_EQ(cell, (TRect{687, 427, 822, 551}));
    TKX7ImageData* page = f.imgPage->GetImage();
    TKX7ImageData* ornament = f.imgOrnament->GetImage();
    int ink = 0, wrong = 0;
    for (int32_t y = 0; y < cell.Bottom - cell.Top; ++y)
        for (int32_t x = 0; x < cell.Right - cell.Left; ++x) {
            const uint8_t o = ornament->GetPixel({cell.Left + x, cell.Top + y});
            if (int32_t(o) == ornament->TransparentIndex())
                continue;
            ++ink;
            wrong += page->GetPixel({400 + x, 250 + y}) != o;
        }
    EXPECT_GT(ink, (cell.Right - cell.Left) * (cell.Bottom - cell.Top) / 8);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PageCycleTest, APositionOutsideThePagesLeavesThePageAndItsTimeAsTheyWere) {
    TFormSS& f = StartSaver();
    TKX7ImageData* page = f.imgPage->GetImage();
    for (const int32_t position : {int32_t{-1}, int32_t{f.PageCount}}) {
        SCOPED_TRACE(position);
        page->FillRect(page->GetBounds(), 7);
        f.PageSecs = 77;
        f.PageIndex = position;
        f.RenderPage();
        EXPECT_EQ(f.PageSecs, 77);
        int changed = 0;
        for (int32_t y = 0; y < page->Height; y += 2)
            for (int32_t x = 0; x < page->Width; ++x)
                changed += page->GetPixel({x, y}) != 7;
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(PageCycleTest, TheMouseStaysPaintedWhileAPageIsUpAndItsLayerComesBackAfter) {
    TFormSS& f = StartSaver();
    // Phase 5 begins with a mouse frame that shows.
    f.SetScenePhase(5);
    f.ShowMouseLayer(true);
    ASSERT_EQ(f.MouseFrame, 9);
    TKX7ImageData* desk = f.imgDesk->GetImage();
    Watch([](const TStepSeen&) {}, [&] { return f.PageState == 1; });
    TKX7LayerInfo info;
    Screen()->GetLayerInfo(desk, info);
    EXPECT_TRUE(info.Hidden);
    const TRect r = MouseRects[9];
    const TPoint at = MousePositions[9];
    // A pixel of the mouse's frame, now in the picture itself.
    int painted = 0, ink = 0;
    for (int32_t y = 0; y < r.Bottom - r.Top; ++y)
        for (int32_t x = 0; x < r.Right - r.Left; ++x) {
            const uint8_t m = desk->GetPixel({r.Left + x, r.Top + y});
            if (m == desk->TransparentIndex())
                continue;
            ++ink;
            painted += Screen()->GetPixel({at.X + x, at.Y + y}) == m;
        }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(painted, ink);
    // The fade-out is over phase 6, whose mouse layer shows once the scene is back.
    OneCycle();
    EXPECT_EQ(f.ScenePhase, 6);
    Screen()->GetLayerInfo(desk, info);
    EXPECT_FALSE(info.Hidden);
}

TEST_F(PageCycleTest, AStepThatFailsIsReportedOnceAndTheSceneRunsOnWithoutPages) {
    TFormSS& f = StartSaver();
    // The first page has an ornament whose image cannot be decoded.
    f.TriviaList->SetString(2 * TriviaOrder.at(0), u"0102020030128016500100");
    // Its first segment claims to be coded in one byte, which no row fits in.
    TKX7Image* ornament = f.imgOrnament->Node->Image;
    ASSERT_FALSE(ornament->Segments.empty());
    ASSERT_EQ(f.imgOrnament->Image, nullptr) << "the surface is made on the first use";
    ornament->Header.Kind = ikCoded;
    ornament->Segments[0]->Flags |= sfCoded;
    ornament->Segments[0]->Size = 1;
    H->KeyToNewestAt(H->NowMs() + 5200, VK_RETURN); // closes the box
    RunFor(7000);
    EXPECT_TRUE(f.PagesOff);
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_TRUE(H->TextDrawn(u"GetImage: no drawing surface for image ornament"));
    EXPECT_EQ(f.PageState, 0);
    // No step runs again, and the scene moves on in its phase.
    const uint32_t next = f.NextPageTime;
    TKX7ImageData* screen = Screen();
    std::vector<uint8_t> before;
    for (int32_t i = 0; i < LightCount; ++i) {
        const TPoint p = LightsOrigin;
        before.push_back(
            screen->GetPixel({p.X + LightOffsets[i].X + 9, p.Y + LightOffsets[i].Y + 9}));
    }
    RunFor(20000);
    EXPECT_EQ(f.NextPageTime, next);
    EXPECT_EQ(f.PageState, 0);
    EXPECT_EQ(f.ScenePhase, 0);
    EXPECT_EQ(ErrorBoxes(), 1);
    std::vector<uint8_t> after;
    for (int32_t i = 0; i < LightCount; ++i) {
        const TPoint p = LightsOrigin;
        after.push_back(
            screen->GetPixel({p.X + LightOffsets[i].X + 9, p.Y + LightOffsets[i].Y + 9}));
    }
    EXPECT_NE(before, after) << "the lights stood still";
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(PageCycleTest, WithoutATriviaFileTheSceneRunsOnInPhaseZero) {
    std::filesystem::remove(Root + "dat/quizinfo.dat");
    ::testing::internal::CaptureStderr();
    TFormSS& f = StartSaver();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("quizinfo.dat"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(f.PagesOff);
    EXPECT_EQ(f.PageCount, 0);
    EXPECT_TRUE(TriviaOrder.empty());
    RunFor(30000);
    EXPECT_EQ(f.PageState, 0);
    EXPECT_EQ(f.ScenePhase, 0);
    EXPECT_EQ(ErrorBoxes(), 0);
    EXPECT_GT(f.GetGraceTicks(), 400) << "the scene kept ticking";
}

} // namespace
} // namespace scenetest
