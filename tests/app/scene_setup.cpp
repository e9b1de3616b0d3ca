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

class ScaleTest : public SaverTest, public ::testing::WithParamInterface<TScaleCase> {};

TEST_P(ScaleTest, TheSceneTakesNineTenthsOfTheLimitingAxisCentred) {
    const TScaleCase& c = GetParam();
    WritePrefs(c.SizeToScreen ? "SizeToScreen=1\r\n" : "SizeToScreen=0\r\n");
    TFormSS* f = nullptr;
    std::string id;
    if (c.Preview) {
        id = std::to_string(H->AddForeignWindow(u"preview", c.MW, c.MH));
        f = &Start({"/p", id.c_str()});
    } else {
        H->SetScreenSize(c.MW, c.MH);
        f = &Start({"/s"});
    }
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

bool ErrorBoxShown(THeadlessBackend& H) {
    for (const auto& [id, w] : H.Windows())
        if (w.Caption == u"Vellicort Screen Saver")
            return true;
    return false;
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
    H->KeyToNewestAt(H->NowMs() + 100, VK_RETURN);
    TFormSS& f = Start({"/s"});
    EXPECT_FALSE(f.SceneReady);
    EXPECT_EQ(ExitStatus, 1);
    EXPECT_TRUE(ErrorBoxShown(*H));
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

class UnusablePreviewTest : public SaverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusablePreviewTest, EndsTheRunQuietly) {
    const std::string kind = GetParam();
    std::string id = kind == "empty"  ? std::to_string(H->AddForeignWindow(u"empty", 0, 0))
                     : kind == "gone" ? "12345"
                                      : "0";
    TFormSS& f = Start({"/p", id.c_str()});
    EXPECT_FALSE(f.SceneReady);
    EXPECT_EQ(ExitStatus, 0);
    EXPECT_EQ(ImageLibrary, nullptr);
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(ErrorBoxShown(*H));
}

INSTANTIATE_TEST_SUITE_P(Parents, UnusablePreviewTest, ::testing::Values("zero", "gone", "empty"));

} // namespace
} // namespace scenetest
