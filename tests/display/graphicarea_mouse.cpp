// The scene control's mouse events in image coordinates: points outside the inner rectangle
// reach the handlers only when asked for, an invisible control hears no moves, and the tile
// hooks follow the control's placement.
#include "graphicarea_fixture.h"

#include "display/KX7Tile.h"

namespace scenetest {
namespace {

class TMouseLog : public TObject {
public:
    std::vector<std::string> Log;
    void Move(TObject*, TShiftState, int32_t X, int32_t Y) {
        Log.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Down(TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        Log.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Up(TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        Log.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Click(TObject*) { Log.push_back("click"); }
};

class SceneMouse : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Area->SetBorderWidth(2); // inner rectangle (2, 2) to (38, 28) of the control
        Area->OnMouseMove = TMouseMoveEvent(&Log, &TMouseLog::Move);
        Area->OnMouseDown = TMouseEvent(&Log, &TMouseLog::Down);
        Area->OnMouseUp = TMouseEvent(&Log, &TMouseLog::Up);
        Area->OnClick = TNotifyEvent(&Log, &TMouseLog::Click);
        ShowForm();
        Native = H->NewestWindow();
    }
    // Window coordinates of control point (X, Y).
    void MoveTo(int32_t X, int32_t Y) {
        H->MouseMove(Native, Area->Left() + X, Area->Top() + Y);
        Application->ProcessMessages();
    }
    void Press(int32_t X, int32_t Y) {
        H->MouseButton(Native, 0, true, Area->Left() + X, Area->Top() + Y);
        H->MouseButton(Native, 0, false, Area->Left() + X, Area->Top() + Y);
        Application->ProcessMessages();
    }
    TMouseLog Log;
    NativeWindow Native = 0;
};

TEST_F(SceneMouse, OnlyPointsInsideTheInnerRectangleAreReportedUnlessRelayed) {
    MoveTo(2, 2);
    MoveTo(37, 27);
    MoveTo(1, 10);  // on the border
    MoveTo(38, 27); // just right of the image
    Press(10, 10);
    Press(0, 0);
    EXPECT_EQ(Log.Log, (std::vector<std::string>{"move 0,0", "move 35,25", "down 8,8", "up 8,8",
                                                 "click", "click"}));
    Log.Log.clear();
    Area->RelayOOBMouseInfo = true;
    MoveTo(1, 10);
    MoveTo(39, 29);
    Press(0, 0);
    EXPECT_EQ(Log.Log, (std::vector<std::string>{"move -1,8", "move 37,27", "down -2,-2",
                                                 "up -2,-2", "click"}));
}

TEST_F(SceneMouse, InvisibleControlHearsNoMovesButButtons) {
    Area->SetVisible(false);
    Area->MouseMove(0, 10, 10);
    Area->MouseDown(mbLeft, 0, 10, 10);
    Area->MouseUp(mbLeft, 0, 10, 10);
    EXPECT_EQ(Log.Log, (std::vector<std::string>{"down 8,8", "up 8,8"}));
}

TEST_F(SceneMouse, TileHooksFollowThePlacement) {
    auto* tile = new TKX7Tile(Form);
    tile->SetLibrary(Library);
    tile->SetTileName(TKX7Name("pic"));
    Area->ClipRegistry = tile;
    Area->TileSource = tile;
    Area->SetBounds(5, 3, 40, 30);
    Area->SetBounds(6, 3, 40, 30);
    ASSERT_EQ(tile->ClipList->Count, 1);
    EXPECT_EQ(static_cast<TClipInfoNode*>(tile->ClipList->Head)->Bounds, (TRect{6, 3, 46, 33}));
    // A new image is tiled, aligned to the inner corner in the parent: (6 + 2, 3 + 2).
    TKX7ImageData* image = Area->GetImage();
    EXPECT_EQ(image->GetPixel(TPoint{0, 0}), PicIndex(8 % PicW, 5 % PicH));
    EXPECT_EQ(image->GetPixel(TPoint{3, 2}), PicIndex((8 + 3) % PicW, (5 + 2) % PicH));
    // A move tiles again at the new place.
    Area->SetBounds(7, 3, 40, 30);
    EXPECT_EQ(image->GetPixel(TPoint{0, 0}), PicIndex(9 % PicW, 5 % PicH));
    delete tile;
    EXPECT_EQ(Area->TileSource, nullptr);
    EXPECT_EQ(Area->ClipRegistry, nullptr);
}

} // namespace
} // namespace scenetest
