// The scene control's offscreen image: made at the inner size on first use, made anew with
// the old content kept when the size changes, named from its own counter; the library's
// registrations and what happens when the library goes first.
#include "graphicarea_fixture.h"

#include <memory>

namespace scenetest {
namespace {

// Handler for OnRealloc. The event also fires for the first image, so the count is already 1
// before any change of size.
class TReallocCount : public TObject {
public:
    int Count = 0;
    void Realloc(TObject*) { ++Count; }
};

using SceneImage = SceneTest;

TEST_F(SceneImage, FirstImageTakesTheDefaultLibraryAndAttachesToTheTimer) {
    EXPECT_EQ(Area->Library, nullptr);
    EXPECT_EQ(Area->GameTimer, nullptr);
    EXPECT_FALSE(Timer->ClientList->Count());
    TKX7ImageData* image = Area->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Area->Library, Library);
    EXPECT_EQ(Area->GameTimer, Timer);
    EXPECT_EQ(Timer->ClientList->IndexOfComponent(Area), 0);
    EXPECT_EQ(image->Width, 40);
    EXPECT_EQ(image->Height, 30);
    // While the inner size stays the same, GetImage returns the same image again.
    EXPECT_EQ(Area->GetImage(), image);
    EXPECT_EQ(Area->GetCursor(), crNone);
}

TEST_F(SceneImage, GrowingAndShrinkingKeepTheContentAtTheTopLeft) {
    TReallocCount realloc;
    Area->OnRealloc = TNotifyEvent(&realloc, &TReallocCount::Realloc);
    TKX7ImageData* image = Area->GetImage();
    ASSERT_EQ(realloc.Count, 1);
    image->FillRect(TRect{0, 0, 40, 30}, 5);
    // Marks the last 2 x 2 pixels of the 40 x 30 image, so the checks can see exactly where the
    // old content ends after a change of size.
    image->FillRect(TRect{38, 28, 40, 30}, 6);
    const int32_t counter = GraphicAreaNameCounter;

    Area->SetBounds(4, 3, 50, 35);
    EXPECT_EQ(Area->Image, image) << "the size follows at the next GetImage";
    image = Area->GetImage();
    EXPECT_EQ(realloc.Count, 2);
    EXPECT_EQ(GraphicAreaNameCounter, counter + 1);
    EXPECT_EQ(Area->ImageNode->Name.View(), "gfxa" + std::to_string(counter + 1));
    ASSERT_EQ(image->Width, 50);
    EXPECT_EQ(image->GetPixel(TPoint{0, 0}), 5);
    EXPECT_EQ(image->GetPixel(TPoint{39, 29}), 6);
    // Column 40 is the first one the old image did not have. The added area starts as 0.
    EXPECT_EQ(image->GetPixel(TPoint{40, 29}), 0);
    EXPECT_EQ(image->GetPixel(TPoint{49, 34}), 0);
    EXPECT_EQ(Library->Images->Count, 1) << "the old image is released";

    // One column and one row less than the original 40 x 30. Only (38, 28) is left of the corner
    // filled with 6, and (37, 27) still holds 5.
    Area->SetBounds(4, 3, 39, 29);
    image = Area->GetImage();
    EXPECT_EQ(realloc.Count, 3);
    EXPECT_EQ(image->Width, 39);
    EXPECT_EQ(image->GetPixel(TPoint{37, 27}), 5);
    EXPECT_EQ(image->GetPixel(TPoint{38, 28}), 6);
}

TEST_F(SceneImage, NamesAreCutToEightCharactersFromTenThousandOn) {
    // The counter is shared by the whole process, so it is put back at the end for the tests that
    // follow.
    const int32_t saved = GraphicAreaNameCounter;
    GraphicAreaNameCounter = 9998;
    EXPECT_EQ(TGraphicArea::NewImageName().View(), "gfxa9999");
    // The counter runs from 10000 to 10009 here. Cut to eight characters, gfxa10000 to gfxa10009
    // all become gfxa1000, and 10010 is the first to give gfxa1001.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(TGraphicArea::NewImageName().View(), "gfxa1000");
    EXPECT_EQ(TGraphicArea::NewImageName().View(), "gfxa1001");
    // Two controls whose images share a name keep them apart.
    GraphicAreaNameCounter = 10000;
    auto* other = new TGraphicArea(Form);
    other->SetParent(Form);
    other->SetBounds(50, 0, 10, 10);
    // The two images take the numbers 10001 and 10002, and both names are cut to gfxa1000.
    TKX7ImageData* a = Area->GetImage();
    TKX7ImageData* b = other->GetImage();
    EXPECT_EQ(Area->ImageNode->Name, other->ImageNode->Name);
    EXPECT_NE(a, b);
    // Deleting the second control must release its own image and not the first one found under the
    // shared name.
    delete other;
    EXPECT_EQ(Area->GetImage(), a);
    GraphicAreaNameCounter = saved;
}

TEST_F(SceneImage, InnerSizeOfZeroOrLessGivesNoImageAndKeepsTheOldOne) {
    TKX7ImageData* image = Area->GetImage();
    image->FillRect(TRect{0, 0, 5, 5}, 9);
    Area->SetBorderWidth(20); // 40 x 30 less twice 20
    EXPECT_EQ(Area->GetImage(), nullptr);
    // One side is enough to leave no image: the width is 40 - 32 = 8, but the height is 30 - 32 =
    // -2.
    Area->SetBorderWidth(16);
    EXPECT_EQ(Area->GetImage(), nullptr);
    Area->SetBorderWidth(2);
    image = Area->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 36);
    // (4, 4) is the last pixel of the square filled before the border grew. It survives because
    // the calls that returned null did not discard the old image.
    EXPECT_EQ(image->GetPixel(TPoint{4, 4}), 9);
}

TEST_F(SceneImage, DestroyingTheLibraryNilsTheReferencesAndTheControlLetsGo) {
    Area->GetImage();
    ShowForm();
    delete Library;
    Library = nullptr;
    // The library clears the registered references as it goes. The control has made no call since.
    EXPECT_EQ(Area->Library, nullptr);
    EXPECT_EQ(GlobalImageLibrary, nullptr);
    // From here it behaves as a control without a library, and never touches the old image.
    EXPECT_EQ(Area->GetImage(), nullptr);
    EXPECT_EQ(Area->Image, nullptr);
    // A tick, a paint and a change of size would each normally use the image, so each is tried
    // after the library has gone.
    Timer->Timer();
    Area->Invalidate();
    Application->ProcessMessages();
    Area->SetBounds(0, 0, 20, 20);
    EXPECT_EQ(Area->GetImage(), nullptr);
}

TEST_F(SceneImage, ControlAndDefaultRegisterTheirReferencesAndRemoveThem) {
    ASSERT_EQ(Library->References.size(), 1u); // the default
    Area->GetImage();
    EXPECT_EQ(Library->References.size(), 2u);
    auto second = std::make_unique<TKX7Library>(nullptr);
    // Changing the library moves the control's registration: the old library goes from 2
    // references to 1, the new one from 0 to 1.
    Area->SetLibrary(second.get());
    EXPECT_EQ(Area->Image, nullptr) << "the image goes with the old library";
    EXPECT_EQ(Library->Images->Count, 0);
    EXPECT_EQ(Library->References.size(), 1u);
    EXPECT_EQ(second->References.size(), 1u);
    // The default moves in the same way, leaving the first library with none and the second with
    // the default and the control.
    TGraphicArea::SetGlobalImageLibrary(second.get());
    EXPECT_EQ(Library->References.size(), 0u);
    EXPECT_EQ(second->References.size(), 2u);
    delete Area;
    Area = nullptr;
    EXPECT_EQ(second->References.size(), 1u);
    // The default is still registered when the library goes, so it must be set to null.
    second.reset();
    EXPECT_EQ(GlobalImageLibrary, nullptr);
}

TEST_F(SceneImage, TimerGoingFirstIsForgottenAndControlGoingFirstIsDropped) {
    Area->GetImage();
    ASSERT_EQ(Area->GameTimer, Timer);
    delete Timer;
    Timer = nullptr;
    EXPECT_EQ(Area->GameTimer, nullptr);
    // A flush called directly has to work without a timer as well.
    Area->FlushDisplay();

    auto* timer = new TGameTimer(Form);
    // The control looks for a timer when it makes a new image, so the size is changed to force
    // one. At the old size GetImage would return the existing image.
    Area->SetBounds(4, 3, 20, 20);
    Area->GetImage(); // the next new image attaches again
    EXPECT_EQ(Area->GameTimer, timer);
    EXPECT_TRUE(timer->Running());
    delete Area;
    Area = nullptr;
    EXPECT_EQ(timer->ClientList->Count(), 0);
    // The control was the only client, and the timer stops once its list is empty.
    EXPECT_FALSE(timer->Running());
}

} // namespace
} // namespace scenetest
