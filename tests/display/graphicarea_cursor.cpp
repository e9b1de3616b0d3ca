// The scene control's animated cursor hooks: a registered description makes a cursor layer
// on the image, mouse moves and ticks place, show and hide it, the system cursor value stays
// for the rest, and a new image lets the cursor go without keeping its picture.
#include "graphicarea_fixture.h"

#include "display/KX7Cursor.h"

namespace scenetest {
namespace {

class SceneCursor : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        KX7CursorInitialization();
        TImageNode* node = Library->CreateImage(TKX7Name("arrow"), 4, 8);
        Library->LockImageData(node)->FillRect(TRect{0, 0, 4, 8}, 200);
        auto* info = new TKX7CursorInfo;
        info->ID = 7;
        info->FrameCount = 2;
        info->FrameHeight = 4;
        info->Library = Library;
        info->ImageNode = node;
        CursorInfoList->AddLast(info);
        Area->SetBorderWidth(2);
        ShowForm();
    }
    void TearDown() override {
        SceneTest::TearDown();
        KX7CursorFinalization();
    }
    TKX7LayerInfo Layer() {
        TKX7LayerInfo info;
        Area->Image->GetLayerInfo(Area->AnimatedCursor->Image, info);
        return info;
    }
    void MouseAt(int32_t X, int32_t Y) {
        const TPoint s = Area->ClientToScreen(TPoint{X, Y});
        H->SetMousePosition(s.X, s.Y);
    }
};

TEST_F(SceneCursor, DescriptionMakesALayerThatMovesAndHidesWithTheMouse) {
    MouseAt(0, 0); // on the border: out of sight
    Area->GetImage();
    Area->SetCursor(7);
    ASSERT_NE(Area->AnimatedCursor, nullptr);
    EXPECT_EQ(Area->GetCursor(), 7);
    EXPECT_EQ(Area->Cursor(), crNone) << "the system pointer stays hidden";
    EXPECT_EQ(Area->AnimatedCursor->Pos, (TPoint{80, 0}));

    Area->MouseMove(0, 12, 7);
    EXPECT_EQ(Layer().Position, (TPoint{10, 5}));
    EXPECT_FALSE(Layer().Hidden);
    Area->MouseMove(0, 1, 7);
    EXPECT_TRUE(Layer().Hidden);

    // Ticks step the frames; after five the mouse is looked up and the cursor shown again.
    MouseAt(20, 20);
    Area->UpdateInactive = true;
    for (int i = 0; i < 4; ++i)
        Area->Tick();
    EXPECT_TRUE(Layer().Hidden);
    Area->Tick();
    EXPECT_FALSE(Layer().Hidden);
    EXPECT_EQ(Area->CursorCountdown, 5);

    Area->SetCursor(crArrow);
    EXPECT_EQ(Area->AnimatedCursor, nullptr);
    EXPECT_EQ(Area->GetCursor(), crArrow);
    EXPECT_EQ(Area->Image->Layers.Count, 0);
}

TEST_F(SceneCursor, WithoutAnImageOrADescriptionOnlyTheSystemValueChanges) {
    Area->SetCursor(7);
    EXPECT_EQ(Area->AnimatedCursor, nullptr);
    EXPECT_EQ(Area->GetCursor(), 7);
    Area->GetImage();
    Area->SetCursor(3);
    EXPECT_EQ(Area->AnimatedCursor, nullptr);
    EXPECT_EQ(Area->GetCursor(), 3);
}

TEST_F(SceneCursor, NewImageLetsTheCursorGoWithoutItsPicture) {
    MouseAt(2, 2);
    TKX7ImageData* image = Area->GetImage();
    image->FillRect(image->GetBounds(), 9);
    Area->SetCursor(7);
    Area->MouseMove(0, 2, 2);
    ASSERT_EQ(image->GetPixel(TPoint{0, 0}), 200);
    Area->SetBounds(4, 3, 44, 34);
    TKX7ImageData* bigger = Area->GetImage();
    EXPECT_EQ(Area->AnimatedCursor, nullptr);
    EXPECT_EQ(bigger->GetPixel(TPoint{0, 0}), 9);
    EXPECT_EQ(bigger->Layers.Count, 0);
}

} // namespace
} // namespace scenetest
