// The scene control's frame and painting: bevel and border colours, setters that ignore
// out-of-range widths, bevel switches that redraw only the frame or change the image size,
// the fallback without an image and the process-wide first-paint rule.
#include "graphicarea_fixture.h"

namespace scenetest {
namespace {

constexpr uint32_t White = 0xFFFFFF, Grey = 0x808080, Face = 0xC0C0C0, Red = 0xFF0000;

// Area and Form come from SceneTest. The tests call the setters on Area, show the form and then
// read single framebuffer pixels, so they check what was really drawn and not only the stored
// properties.
class SceneFrame : public SceneTest {
protected:
    // Framebuffer pixel at (X, Y) of the control.
    uint32_t At(int32_t X, int32_t Y) { return Fb()->Row(Area->Top() + Y)[Area->Left() + X]; }
    // Invalidate only marks the control as needing paint. The message loop has to run before the
    // framebuffer shows the result.
    void Repaint() {
        Area->Invalidate();
        Application->ProcessMessages();
    }
    bool AnythingInvalid() {
        bool erase = false;
        const TRect r = TakeInvalidArea(Form->Handle(), erase);
        return !IsRectEmpty(r);
    }
};

TEST_F(SceneFrame, BevelsAndBorderAreDrawnFromTheOutsideIn) {
    Area->SetColor(clRed);
    Area->SetBevelOuter(bvRaised);
    Area->SetOuterBevelWidth(2);
    Area->SetBorderWidth(1);
    Area->SetBevelInner(bvLowered);
    // The inner bevel width is left unset and counts as 1: outer 2 + border 1 + inner 1 = 4. Taken
    // off both sides of the 40 x 30 control, that leaves an image of 32 x 22.
    EXPECT_EQ(Area->FrameWidth(), 4);
    EXPECT_EQ(Area->GetInnerRect(), (TRect{4, 4, 36, 26}));
    TKX7ImageData* image = Area->GetImage();
    ASSERT_EQ(image->Width, 32);
    ASSERT_EQ(image->Height, 22);
    image->FillRect(image->GetBounds(), 20);
    ShowForm();
    const int32_t w = Area->Width(), h = Area->Height();
    EXPECT_EQ(At(0, 0), White);
    EXPECT_EQ(At(1, 5), White);
    EXPECT_EQ(At(w - 1, h - 1), Grey);
    EXPECT_EQ(At(w - 2, 5), Grey);
    // Going inwards at the left, columns 0 and 1 are the outer bevel, 2 the border, 3 the inner
    // bevel, and the image starts at 4. The right side mirrors this, so w - 4 is the inner bevel.
    EXPECT_EQ(At(2, 10), Red);
    EXPECT_EQ(At(3, 10), Grey) << "a lowered bevel is dark at the top and left";
    EXPECT_EQ(At(w - 4, 10), White);
    EXPECT_EQ(At(4, 4), Colour(20));
    EXPECT_EQ(AtImage(31, 21), Colour(20));
}

TEST_F(SceneFrame, BorderWithoutBevelsIsOutlinedInTheControlsColour) {
    Area->SetColor(clRed);
    Area->SetBorderWidth(2);
    // With no bevels the frame is the border alone, 2 on each side: 40 - 4 = 36 wide and 30 - 4 =
    // 26 high.
    Area->GetImage()->FillRect(TRect{0, 0, 36, 26}, 21);
    ShowForm();
    EXPECT_EQ(At(0, 0), Red);
    EXPECT_EQ(At(1, 15), Red);
    EXPECT_EQ(At(39, 29), Red);
    EXPECT_EQ(At(2, 2), Colour(21));
}

TEST_F(SceneFrame, OutOfRangeWidthsAreIgnored) {
    Area->SetBorderWidth(3);
    Area->SetInnerBevelWidth(2);
    Area->SetOuterBevelWidth(4);
    TGraphicArea* a = Area;
    // Each lambda sets a value and returns what the control then holds, so an ignored value shows
    // up as the earlier one.
    auto border = [a](int32_t V) {
        a->SetBorderWidth(V);
        return a->BorderWidth();
    };
    auto inner = [a](int32_t V) {
        a->SetInnerBevelWidth(V);
        return a->InnerBevelWidth();
    };
    auto outer = [a](int32_t V) {
        a->SetOuterBevelWidth(V);
        return a->OuterBevelWidth();
    };
    EXPECT_EQ(border(-1), 3);
    // A border may be 0, which removes it, but a bevel width must be at least 1: 0 leaves the
    // inner width at 2 and the outer at 4.
    EXPECT_EQ(border(0), 0);
    EXPECT_EQ(inner(0), 2);
    EXPECT_EQ(inner(-5), 2);
    EXPECT_EQ(outer(0), 4);
    EXPECT_EQ(outer(1), 1);
}

TEST_F(SceneFrame, SwitchingBetweenCutsRedrawsTheFrameAndToNoneChangesTheImage) {
    Area->SetBevelOuter(bvLowered);
    TKX7ImageData* image = Area->GetImage();
    ShowForm();
    ASSERT_EQ(At(0, 0), Grey);
    // Nothing may be pending here, or the checks below could not tell what the next setter
    // invalidated.
    ASSERT_FALSE(AnythingInvalid());
    Area->SetBevelOuter(bvRaised);
    // No messages are processed after the setter, so the white pixel can only come from the setter
    // drawing the frame itself.
    EXPECT_EQ(At(0, 0), White) << "drawn at once";
    EXPECT_FALSE(AnythingInvalid()) << "only the frame";
    EXPECT_EQ(Area->GetImage(), image);

    // Without the bevel the frame shrinks from 1 to 0 and the inner width grows from 38 to 40, so
    // redrawing the frame is not enough and a new image is needed.
    Area->SetBevelOuter(bvNone);
    EXPECT_TRUE(AnythingInvalid());
    TKX7ImageData* bigger = Area->GetImage();
    EXPECT_NE(bigger, image);
    EXPECT_EQ(bigger->Width, 40);
    Area->SetBevelInner(bvSpace);
    EXPECT_TRUE(AnythingInvalid());
    // bvSpace also takes up its width: 40 - 2 = 38.
    EXPECT_EQ(Area->GetImage()->Width, 38);
}

TEST_F(SceneFrame, WithoutAnImageAFramedControlShowsButtonFace) {
    // This comes before the first GetImage, so the control has no library to take an image from.
    TGraphicArea::SetGlobalImageLibrary(nullptr);
    Area->SetBevelInner(bvRaised);
    ShowForm();
    EXPECT_EQ(At(0, 0), White);
    EXPECT_EQ(At(10, 10), Face);
}

TEST_F(SceneFrame, FirstPaintInTheProcessOfAnUnframedControlShowsNothing) {
    // The flag belongs to the process and an earlier test may have set it. Clearing it keeps this
    // test independent of the order of tests.
    FirstPaintDone = false;
    TKX7ImageData* image = Area->GetImage();
    image->FillRect(image->GetBounds(), 22);
    // With the damage cleared, no flush has a reason to bring colour 22 to the window. Only a
    // paint can show it.
    image->ClearDamage();
    ShowForm();
    EXPECT_NE(AtImage(5, 5), Colour(22));
    EXPECT_TRUE(FirstPaintDone);
    Repaint();
    EXPECT_EQ(AtImage(5, 5), Colour(22));
    EXPECT_EQ(AtImage(39, 29), Colour(22));
}

TEST_F(SceneFrame, FirstPaintOfAFramedControlShowsItsImage) {
    FirstPaintDone = false;
    // The border is the only difference in setup from the test before. It is enough for the very
    // first paint to show the image.
    Area->SetBorderWidth(1);
    TKX7ImageData* image = Area->GetImage();
    image->FillRect(image->GetBounds(), 23);
    image->ClearDamage();
    ShowForm();
    EXPECT_EQ(AtImage(5, 5), Colour(23));
}

} // namespace
} // namespace scenetest
