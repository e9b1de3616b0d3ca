// The form palette routine in both display models: nothing to realize on a true-colour
// display, a first realization that changes entries and invalidates the form on a palette
// device, none after it; no library or no palette gives 0.
#include "graphicarea_fixture.h"

#include "display/MoveTimer.h"

namespace scenetest {
namespace {

class FormPalette : public SceneTest {
protected:
    bool FormInvalid() {
        bool erase = true;
        const TRect r = TakeInvalidArea(Form->Handle(), erase);
        LastErase = erase;
        return !IsRectEmpty(r);
    }
    bool LastErase = true;
};

TEST_F(FormPalette, TrueColourDisplayRealizesNothing) {
    ShowForm();
    ASSERT_FALSE(FormInvalid());
    EXPECT_EQ(RealizeFormPalette(Form, Library), 0);
    EXPECT_FALSE(FormInvalid());
}

TEST_F(FormPalette, PaletteDeviceInvalidatesOnlyWhenEntriesChange) {
    SetPaletteDevice(true);
    ShowForm();
    ASSERT_FALSE(FormInvalid());
    // As in the form's message handlers: the canvas keeps its context for the whole message.
    TMessageScope scope;
    const HDC dc = Form->Canvas()->Handle();
    const HPALETTE before =
        SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectPalette(dc, before, FALSE);
    EXPECT_GT(RealizeFormPalette(Form, Library), 0);
    EXPECT_TRUE(FormInvalid());
    EXPECT_FALSE(LastErase) << "the background is not erased";
    // The palette selected before is back in the canvas.
    EXPECT_EQ(SelectPalette(dc, before, FALSE), before);
    // The system palette holds the library's colours now: a paint that realizes again does
    // not cause another paint.
    EXPECT_EQ(RealizeFormPalette(Form, Library), 0);
    EXPECT_FALSE(FormInvalid());
}

TEST_F(FormPalette, NoLibraryOrNoPaletteGivesZero) {
    SetPaletteDevice(true);
    ShowForm();
    EXPECT_EQ(RealizeFormPalette(Form, nullptr), 0);
    TKX7Library closed(nullptr);
    EXPECT_EQ(RealizeFormPalette(Form, &closed), 0);
    EXPECT_FALSE(FormInvalid());
}

} // namespace
} // namespace scenetest
