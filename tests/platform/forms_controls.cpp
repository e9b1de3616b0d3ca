// Controls: mouse input delivered to the control under the mouse in its own coordinates,
// wheel events as wheel events, clicks, alignment, painting of panels and paint boxes through
// their canvas into the window's framebuffer, and what reaches the display.
#include "forms_fixture.h"

namespace {

// TRecorder turns the events it is given into lines of text, and the tests compare those lines,
// pixels of the headless display, or rectangles with expected values. The Controls fixture nests a
// paint box in a panel in a form, all reporting to one recorder. A test hands input to H or
// changes a control, and where the effect comes through a message it runs
// Application->ProcessMessages before it checks. The last test builds its own form, as it needs
// controls whose windows have not been asked for yet.
class TRecorder : public TObject {
public:
    std::vector<std::string> Log;
    void Down(TObject* S, TMouseButton B, TShiftState, int32_t X, int32_t Y) {
        // Tests compare whole strings, so the layout matters: "box down 0 2,1" is the control, the
        // button number, then x and y. Up and Move leave the button out.
        Log.push_back(Name(S) + " down " + std::to_string(B) + " " + std::to_string(X) + "," +
                      std::to_string(Y));
    }
    void Up(TObject* S, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        Log.push_back(Name(S) + " up " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Move(TObject* S, TShiftState, int32_t X, int32_t Y) {
        Log.push_back(Name(S) + " move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Click(TObject* S) { Log.push_back(Name(S) + " click"); }
    void Wheel(TObject* S, TShiftState, int32_t Delta, TPoint, bool& Handled) {
        Log.push_back(Name(S) + " wheel " + std::to_string(Delta));
        Handled = true;
    }
    // Attach this only to a TPaintBox, since the cast is unchecked. It reads the clip while the
    // paint is still running, because the canvas has no context once the paint is over.
    void PaintRed(TObject* S) {
        auto* box = static_cast<TPaintBox*>(S);
        box->Canvas()->Brush.Color = clRed;
        box->Canvas()->FillRect(TRect{0, 0, 1000, 1000}); // clipped to the box
        Clip = box->Canvas()->ClipRect();
    }
    // Narrows the name one character at a time, which is enough for the plain ASCII names used
    // here. The sender must be a TComponent.
    static std::string Name(TObject* S) {
        return std::string(dynamic_cast<TComponent*>(S)->Name.begin(),
                           dynamic_cast<TComponent*>(S)->Name.end());
    }
    TRect Clip;
};

class Controls : public FormsTest {
protected:
    // Handlers are attached before Show so that the first paint already reaches PaintRed. The
    // closing ProcessMessages lets that paint finish, which the pixel test relies on, as it reads
    // the display without processing anything itself.
    void SetUp() override {
        FormsTest::SetUp();
        Application->CreateForm(Form);
        Form->Name = u"form";
        Form->SetBounds(0, 0, 80, 60);
        Form->SetColor(clBlack);
        Panel = new TPanel(Form);
        Panel->Name = u"panel";
        Panel->SetParent(Form);
        Panel->SetBevelOuter(bvNone);
        Panel->SetColor(clTeal);
        Panel->SetBounds(10, 10, 40, 30);
        // The constructor argument and the parent are separate: the box is constructed with the
        // form but sits in the panel, so its position counts from the panel's corner.
        Box = new TPaintBox(Form);
        Box->Name = u"box";
        Box->SetParent(Panel);
        // In the window the box starts at 10 + 5 = 15 both ways and covers x 15 to 34 and y 15 to
        // 24; the expected points and pixels below follow from this.
        Box->SetBounds(5, 5, 20, 10);
        // The casts give the list one element type, without which the loop could not deduce it.
        for (TControl* c : {static_cast<TControl*>(Form), static_cast<TControl*>(Panel),
                            static_cast<TControl*>(Box)}) {
            c->OnMouseDown = TMouseEvent(&R, &TRecorder::Down);
            c->OnMouseUp = TMouseEvent(&R, &TRecorder::Up);
            c->OnMouseMove = TMouseMoveEvent(&R, &TRecorder::Move);
            c->OnClick = TNotifyEvent(&R, &TRecorder::Click);
        }
        // Only the form gets a wheel handler, so a wheel turned over the box is logged under the
        // form's name.
        Form->OnMouseWheel = TMouseWheelEvent(&R, &TRecorder::Wheel);
        Box->OnPaint = TNotifyEvent(&R, &TRecorder::PaintRed);
        Form->Show();
        Native = H->NewestWindow();
        Application->ProcessMessages();
    }
    TForm* Form = nullptr;
    TPanel* Panel = nullptr;
    TPaintBox* Box = nullptr;
    TRecorder R;
    NativeWindow Native = 0;
};

TEST_F(Controls, MouseGoesToTheControlUnderItInItsOwnCoordinates) {
    struct Case {
        int32_t X, Y;
        std::string Want;
    };
    // The last two cases straddle the box's corner: 34,24 is its last pixel, 34 - 15 = 19 and 24 -
    // 15 = 9, while 35,25 is already the panel's, 35 - 10 = 25 and 25 - 10 = 15.
    const Case cases[] = {{2, 3, "form down 0 2,3"},
                          {12, 11, "panel down 0 2,1"},
                          {17, 16, "box down 0 2,1"},
                          {34, 24, "box down 0 19,9"},
                          {35, 25, "panel down 0 25,15"}};
    for (const Case& c : cases) {
        R.Log.clear();
        H->MouseButton(Native, 0, true, c.X, c.Y);
        Application->ProcessMessages();
        ASSERT_FALSE(R.Log.empty());
        // Only the first line is compared, so whatever may follow the press does not matter.
        EXPECT_EQ(R.Log.front(), c.Want);
        // Lets the button go so that the next case begins with a fresh press.
        H->MouseButton(Native, 0, false, c.X, c.Y);
        Application->ProcessMessages();
    }
}

TEST_F(Controls, ScreenPointsConvertThroughEveryParent) {
    Form->SetBounds(100, 50, 80, 60);
    // Each parent's offset is taken off in turn: 117 - 100 - 10 - 5 = 2 and 66 - 50 - 10 - 5 = 1.
    EXPECT_EQ(Box->ScreenToClient(TPoint{117, 66}), (TPoint{2, 1}));
    EXPECT_EQ(Panel->ClientToScreen(TPoint{0, 0}), (TPoint{110, 60}));
}

TEST_F(Controls, PressAndReleaseOnAControlClicksItAndWheelStaysAWheel) {
    H->MouseButton(Native, 0, true, 17, 16);
    // Released one pixel to the right of the press, still inside the box, so it counts as a click,
    // logged after the release.
    H->MouseButton(Native, 0, false, 18, 16);
    H->Wheel(Native, -120, 17, 16);
    Application->ProcessMessages();
    EXPECT_EQ(R.Log, (std::vector<std::string>{"box down 0 2,1", "box up 3,1", "box click",
                                               "form wheel -120"}));
}

TEST_F(Controls, PaintsFormPanelAndBoxIntoTheDisplay) {
    const uint32_t red = 0xFF0000, teal = 0x008080, black = 0;
    EXPECT_EQ(H->ScreenPixel(Native, 1, 1), black);
    EXPECT_EQ(H->ScreenPixel(Native, 11, 11), teal);
    EXPECT_EQ(H->ScreenPixel(Native, 15, 15), red);
    EXPECT_EQ(H->ScreenPixel(Native, 34, 24), red);
    EXPECT_EQ(H->ScreenPixel(Native, 35, 25), teal);
    // PaintRed filled 1000 by 1000, yet the clip is the box's own 20 by 10, in box coordinates.
    EXPECT_EQ(R.Clip, (TRect{0, 0, 20, 10}));
}

TEST_F(Controls, InvalidatingAControlRepaintsOnlyThroughPaint) {
    // The first paint in SetUp already filled Clip, so it is emptied to prove that a new paint
    // ran.
    R.Clip = TRect{};
    Box->Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(R.Clip, (TRect{0, 0, 20, 10}));
}

TEST_F(Controls, ClientAlignmentFillsTheFrameOfTheParent) {
    Panel->SetBevelOuter(bvRaised);
    Panel->SetBorderWidth(2);
    Box->SetAlign(alClient);
    // The bevel takes 1 and the border 2 on each side, so the 40 by 30 panel leaves 3,3 to 37,27.
    EXPECT_EQ(Box->BoundsRect(), (TRect{3, 3, 37, 27}));
    Application->ProcessMessages();
    // Raised bevel: light top-left, dark bottom-right, then the border in the panel colour.
    EXPECT_EQ(H->ScreenPixel(Native, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(H->ScreenPixel(Native, 49, 39), 0x808080u);
    EXPECT_EQ(H->ScreenPixel(Native, 11, 11), 0x008080u);
    // The box now begins at 10 + 3 = 13 in the window, so this is its first red pixel.
    EXPECT_EQ(H->ScreenPixel(Native, 13, 13), 0xFF0000u);
}

TEST_F(Controls, Frame3DShrinksTheRectangleByItsWidth) {
    TRect r{0, 0, 10, 8};
    // The rectangle is changed in place: two pixels go from each side, turning 10 by 8 into 6 by
    // 4.
    Frame3D(Form->Canvas(), r, clWhite, clGray, 2);
    EXPECT_EQ(r, (TRect{2, 2, 8, 6}));
}

TEST_F(Controls, ScaleByScalesTheControlsInside) {
    Form->ScaleBy(3, 2);
    // The panel's edges 10, 10, 50 and 40 scale to whole numbers, so only the box shows the
    // rounding.
    EXPECT_EQ(Panel->BoundsRect(), (TRect{15, 15, 75, 60}));
    EXPECT_EQ(Box->BoundsRect(), (TRect{8, 8, 38, 23})); // 7.5 and 22.5 round away from 0
}

TEST_F(Controls, CursorNoneHidesThePointerOverTheControl) {
    Box->SetCursor(crNone);
    H->MouseMove(Native, 17, 16);
    Application->ProcessMessages();
    EXPECT_FALSE(H->CursorVisible);
    // Moving from the box to bare form must bring the pointer back, as the cursor setting belongs
    // to the box alone.
    H->MouseMove(Native, 2, 2);
    Application->ProcessMessages();
    EXPECT_TRUE(H->CursorVisible);
}

} // namespace

namespace {

TEST_F(Controls, PaintingWhileTheCanvasHoldsItsOwnContextGivesThatContextBack) {
    // Kept as a bare handle so that it can still be looked up after the canvas has let it go.
    HDC own = Box->Canvas()->Handle(); // made outside painting, as a tick does
    ASSERT_NE(own, nullptr);
    Box->Invalidate();
    Application->ProcessMessages(); // the paint sets its own context and clears it after
    EXPECT_FALSE(Box->Canvas()->HandleAllocated());
    TFramebuffer* fb = nullptr;
    TPoint origin;
    TRect clip;
    HWND owner = 0;
    EXPECT_FALSE(GetDCPlacement(own, fb, origin, clip, owner)); // freed, not leaked
}

TEST_F(FormsTest, AChildAskedForItsWindowFirstGetsOneWindow) {
    // The child's window needs its parent's, whose making makes the children's windows too.
    TForm* form = nullptr;
    Application->CreateForm(form);
    auto* outer = new TPanel(form);
    outer->SetParent(form);
    auto* inner = new TPanel(form);
    inner->SetParent(outer);
    // Nothing here has asked for the form's or the outer panel's window yet, so this one call has
    // to bring about all three. Asking again must give the same handle.
    const HWND h = inner->Handle();
    EXPECT_EQ(inner->Handle(), h);
    // Read before Free, as the form is gone afterwards; it is where the search for leftover
    // windows starts, and that search ends 16 past the inner panel's handle.
    const HWND top = form->Handle();
    form->Free();
    // Every window the three made went with them: none was made twice and lost.
    for (HWND w = top; w <= h + 16; ++w)
        EXPECT_FALSE(IsWindow(w) && IsOwnWindow(w)) << w;
}

} // namespace
