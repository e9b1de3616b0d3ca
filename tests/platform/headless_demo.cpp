// The platform demo on the headless backend: its palette image reaches the display through
// the paint box, stretched, and a key closes it and ends the run.
#include <gtest/gtest.h>

#include "PlatformDemo.h"
#include "platform/backend/headless/Headless.h"

TEST(HeadlessDemo, ShowsThePaletteImageAndClosesOnAKey) {
    ResetWindowSystem();
    THeadlessBackend& h = ResetHeadless();
    h.SetScreenSize(800, 600);
    int mismatches = -1;
    NativeWindow shown = 0;
    h.At(h.NowMs() + 200, [&] {
        shown = h.WindowByCaption(u"Platform demo");
        const THeadlessBackend::Window* w = h.Find(shown);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Bounds.Left, (800 - TDemoForm::ImageW * TDemoForm::Zoom) / 2);
        mismatches = 0;
        for (int32_t y = 0; y < TDemoForm::ImageH * TDemoForm::Zoom; ++y)
            for (int32_t x = 0; x < TDemoForm::ImageW * TDemoForm::Zoom; ++x)
                if (h.ScreenPixel(shown, x, y) != TDemoForm::ColourOf(TDemoForm::IndexAt(
                                                      x / TDemoForm::Zoom, y / TDemoForm::Zoom)))
                    ++mismatches;
        h.KeyDown(shown, 'Q');
    });
    EXPECT_EQ(RunPlatformDemo(), 0);
    EXPECT_EQ(mismatches, 0);
    ASSERT_NE(shown, 0u);
    EXPECT_TRUE(h.Find(shown)->Destroyed);
    ResetWindowSystem();
}
