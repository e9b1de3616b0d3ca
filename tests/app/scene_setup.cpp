// The scene's set-up: scaling and layout on every kind of screen, the first picture, and the
// set-ups that fail.
#include "app/scene_fixture.h"

#include "display/ArtTables.h"
#include "imaging/KX7Writer.h"
#include "platform/system/WinTypes.h"

namespace scenetest {
namespace {

struct TScaleCase {
    const char* Name;
    bool Preview;
    int32_t MW, MH;
    bool SizeToScreen;
    bool Scaled;
    uint16_t Num, Den;
    TRect Control; // the scene control in form coordinates
};

// The saver started full screen on a screen of Width x Height, or as a preview in a window of
// that size.
class ScreenTest : public SaverTest {
protected:
    TFormSS& StartOn(bool Preview, int32_t Width, int32_t Height) {
        if (!Preview) {
            H->SetScreenSize(Width, Height);
            return Start({"/s"});
        }
        ParentId = std::to_string(H->AddForeignWindow(u"preview", Width, Height));
        return Start({"/p", ParentId.c_str()});
    }
    std::string ParentId;
};

class ScaleTest : public ScreenTest, public ::testing::WithParamInterface<TScaleCase> {};

TEST_P(ScaleTest, TheSceneTakesNineTenthsOfTheLimitingAxisCentred) {
    const TScaleCase& c = GetParam();
    WritePrefs(c.SizeToScreen ? "SizeToScreen=1\r\n" : "SizeToScreen=0\r\n");
    TFormSS* f = &StartOn(c.Preview, c.MW, c.MH);
    ASSERT_TRUE(f->SceneReady);
    EXPECT_EQ(SceneScaled, c.Scaled);
    EXPECT_EQ(f->ScaleNum, c.Num);
    EXPECT_EQ(f->ScaleDen, c.Den);
    EXPECT_EQ(SceneScale.ScaleX, c.Num);
    EXPECT_EQ(SceneScale.ScaleY, c.Num);
    EXPECT_EQ(SceneScale.ScaleDen, c.Den);
    const TRect r = f->gfxaScene->BoundsRect();
    const TPoint at{f->pnlScene->Left() + r.Left, f->pnlScene->Top() + r.Top};
    EXPECT_EQ(at.X, c.Control.Left);
    EXPECT_EQ(at.Y, c.Control.Top);
    EXPECT_EQ(r.Right - r.Left, c.Control.Right - c.Control.Left);
    EXPECT_EQ(r.Bottom - r.Top, c.Control.Bottom - c.Control.Top);
    EXPECT_EQ(f->gfxaScene->Cursor(), c.Preview ? crArrow : crNone);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleTest,
    ::testing::Values(
        TScaleCase{"screen1024", false, 1024, 768, true, true, 691, 480, {51, 38, 972, 729}},
        TScaleCase{
            "screen1024unscaled", false, 1024, 768, false, false, 1, 1, {192, 144, 832, 624}},
        TScaleCase{"screen800", false, 800, 600, true, true, 540, 480, {40, 30, 760, 570}},
        TScaleCase{"screen640", false, 640, 480, true, false, 1, 1, {0, 0, 640, 480}},
        TScaleCase{"preview", true, 152, 112, false, true, 100, 480, {9, 6, 142, 106}},
        // One pixel narrower than the scene: it must shrink, whatever the preference says.
        TScaleCase{"narrower", false, 639, 480, false, true, 575, 640, {32, 24, 607, 455}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SaverTest, AnExactAspectRatioTakesTheHeightBranch) {
    TFormSS& f = Start({"/s"});
    f.ChooseScale(640, 480, 1600, 1200);
    EXPECT_EQ(f.ScaleDen, 480);
    EXPECT_EQ(f.ScaleNum, 1080);
    // As large as the screen: never scaled.
    f.ChooseScale(640, 480, 640, 480);
    EXPECT_FALSE(SceneScaled);
    // Above nine tenths along one axis only: never scaled either.
    f.ChooseScale(640, 480, 1000, 500);
    EXPECT_FALSE(SceneScaled);
}

TEST_F(SaverTest, TheFirstPictureIsTheSceneWithItsDeskAndAHiddenMouseLayer) {
    WritePrefs("SizeToScreen=0\r\n");
    TFormSS& f = Start({"/s"});
    Show();
    TKX7ImageData* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Width, 640);
    EXPECT_EQ(screen->Height, 480);
    TKX7ImageData* desk = f.imgDesk->GetImage();
    ASSERT_TRUE(screen->HasLayer(desk));
    TKX7LayerInfo info;
    screen->GetLayerInfo(desk, info);
    EXPECT_TRUE(info.Hidden);
    EXPECT_EQ(info.Priority, 10);
    // The background with the fire baked in, the cake drawn over it.
    TKX7ImageData* scene = f.imgScene->GetImage();
    EXPECT_EQ(screen->GetPixel({10, 10}), scene->GetPixel({10, 10}));
    // The back of the cake's top, which the later pieces (front, left, bite) leave alone.
    const TPoint cake{CakePositions[1].X + 60, CakePositions[1].Y + 18};
    EXPECT_EQ(screen->GetPixel(cake),
              desk->GetPixel({CakeRects[1].Left + 60, CakeRects[1].Top + 18}));
    EXPECT_NE(MoveTimerThread, nullptr);
}

struct TFirstFrameCase {
    const char* Name;
    bool Preview;
    int32_t W, H;
    bool SizeToScreen;
};

class FirstFrameTest : public ScreenTest, public ::testing::WithParamInterface<TFirstFrameCase> {};

// Nothing a person sees before the scene is the scene panel's own colour: every picture that
// reaches the display until the scene is there shows black or the scene where the panel lies.
TEST_P(FirstFrameTest, NoPictureShowsThePanelsColour) {
    const TFirstFrameCase& c = GetParam();
    FirstPaintDone = false; // as in a program just started
    WritePrefs(c.SizeToScreen ? "SizeToScreen=1\r\n" : "SizeToScreen=0\r\n");
    TFormSS* f = &StartOn(c.Preview, c.W, c.H);
    ASSERT_TRUE(f->SceneReady);
    const TRect panel = f->pnlScene->BoundsRect();
    const uint32_t teal = 0x008080;
    int presents = 0, tealPresents = 0;
    H->OnPresent = [&](NativeWindow, const THeadlessBackend::Window& W) {
        ++presents;
        for (int32_t y = std::max(panel.Top, 0); y < std::min(panel.Bottom, W.Height); ++y)
            for (int32_t x = std::max(panel.Left, 0); x < std::min(panel.Right, W.Width); ++x)
                if (W.Screen[static_cast<size_t>(y) * W.Width + x] == teal) {
                    ++tealPresents;
                    return;
                }
    };
    Show();
    // The scene is on the display once the first tick has flushed it.
    RunTicks(2);
    H->OnPresent = nullptr;
    EXPECT_GT(presents, 1);
    EXPECT_EQ(tealPresents, 0);
    const TPoint mid{(panel.Left + panel.Right) / 2, (panel.Top + panel.Bottom) / 2};
    EXPECT_NE(H->ScreenPixel(Window, mid.X, mid.Y), 0u) << "the scene is not on the display";
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstFrameTest,
                         ::testing::Values(TFirstFrameCase{"screen1024", false, 1024, 768, true},
                                           TFirstFrameCase{"unscaled", false, 1024, 768, false},
                                           TFirstFrameCase{"screen1920", false, 1920, 1080, true},
                                           TFirstFrameCase{"preview", true, 152, 112, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SaverTest, ASettingsStartBuildsNoScene) {
    TFormSS& f = Start({"/c"});
    Show();
    EXPECT_FALSE(f.SceneReady);
    EXPECT_EQ(ImageLibrary, nullptr);
    EXPECT_EQ(f.imgScene, nullptr);
    EXPECT_EQ(MoveTimerThread, nullptr);
    RunFor(500);
    EXPECT_EQ(f.GetGraceTicks(), 0);
}

// A library of the names the saver asks for, tiny images except the two backgrounds.
// Without the page fonts' glyph images; Without names one more image to leave out.
void WriteOddLibrary(const std::string& File, uint16_t DarkW, uint16_t DarkH,
                     const std::string& Without = "") {
    TKX7Writer writer;
    const char* names[] = {"fire",   "pendulum", "lights",   "desk_gfx", "embers",
                           "candle", "notices",  "clocks02", "parchmnt", "ornament"};
    const uint8_t px[4] = {11, 12, 13, 14};
    for (const char* n : names) {
        if (Without == n)
            continue;
        TKX7Image image;
        EncodeImage(image, TKX7Name(n), 2, 2, px);
        writer.AddImage(image);
    }
    std::vector<uint8_t> day(640 * 480, 20), night(size_t(DarkW) * DarkH, 21);
    TKX7Image scene, dark;
    EncodeImage(scene, TKX7Name("scene"), 640, 480, day.data());
    EncodeImage(dark, TKX7Name("darkness"), DarkW, DarkH, night.data());
    writer.AddImage(scene);
    writer.AddImage(dark);
    writer.SaveToFile(FromUtf8(File));
}

struct TBrokenCase {
    const char* Name;
    const char* Library; // "none", "junk" or "smalldark"
};

class BrokenSetUpTest : public SaverTest, public ::testing::WithParamInterface<TBrokenCase> {};

TEST_P(BrokenSetUpTest, IsReportedOnceAndEndsTheRunWithAFailure) {
    const std::string kind = GetParam().Library;
    const std::string app = Dirs.Root + "/app";
    std::filesystem::create_directories(app);
    if (kind == "junk")
        TTestFolders::WriteFile(app + "/VLScrSav.kx7", "KX7 not a library");
    else if (kind == "smalldark")
        WriteOddLibrary(app + "/VLScrSav.kx7", 320, 240);
    else if (kind == "noimage")
        WriteOddLibrary(app + "/VLScrSav.kx7", 640, 480, "ornament");
    else if (kind == "nofont")
        WriteOddLibrary(app + "/VLScrSav.kx7", 640, 480);
    TTestFolders::WriteFile(Root + "Vellicort Screen Saver.ini",
                            "[General]\r\nHomePath=" + app + "\r\n");
    AnswerBoxesUntil(H->NowMs() + 2000);
    TFormSS& f = Start({"/s"});
    EXPECT_FALSE(f.SceneReady);
    EXPECT_EQ(ExitStatus, 1);
    EXPECT_EQ(ErrorBoxes(), 1);
    if (kind == "smalldark") {
        EXPECT_TRUE(H->TextDrawn(u"The image \"darkness\" differs in size from \"scene\" in " +
                                 FromUtf8(app) + u"/VLScrSav.kx7"));
    }
    Show();
    RunFor(1000);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(MoveTimerThread, nullptr);
    EXPECT_EQ(f.GetGraceTicks(), 0);
}

INSTANTIATE_TEST_SUITE_P(Libraries, BrokenSetUpTest,
                         ::testing::Values(TBrokenCase{"missing", "none"},
                                           TBrokenCase{"invalid", "junk"},
                                           TBrokenCase{"darkness_differs", "smalldark"},
                                           TBrokenCase{"image_missing", "noimage"},
                                           TBrokenCase{"font_missing", "nofont"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TUnusableCase {
    const char* Name;
    int32_t W, H;   // the preview window's client area; -1: no window
    const char* Id; // the handle given where there is no window
};

class UnusablePreviewTest : public SaverTest,
                            public ::testing::WithParamInterface<TUnusableCase> {};

TEST_P(UnusablePreviewTest, EndsTheRunQuietly) {
    const TUnusableCase& c = GetParam();
    const std::string id = c.W < 0 ? c.Id : std::to_string(H->AddForeignWindow(u"small", c.W, c.H));
    TFormSS& f = Start({"/p", id.c_str()});
    EXPECT_FALSE(f.SceneReady);
    EXPECT_EQ(ExitStatus, 0);
    // Without room the library is not even opened.
    if (c.W <= 0 || c.H <= 0) {
        EXPECT_EQ(ImageLibrary, nullptr);
    }
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ErrorBoxes(), 0);
    Show();
    EXPECT_EQ(MoveTimerThread, nullptr);
}

// A 1 x 1 preview scales the scene by 0 / 640; a 2 x 300 one by 1 / 640, which leaves it 1 x 0.
INSTANTIATE_TEST_SUITE_P(Parents, UnusablePreviewTest,
                         ::testing::Values(TUnusableCase{"zero", -1, -1, "0"},
                                           TUnusableCase{"gone", -1, -1, "12345"},
                                           TUnusableCase{"empty", 0, 0, nullptr},
                                           TUnusableCase{"onepixel", 1, 1, nullptr},
                                           TUnusableCase{"sliver", 2, 300, nullptr}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace scenetest
