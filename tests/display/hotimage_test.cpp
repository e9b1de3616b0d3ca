// Image handles: sharing one library image, names cut to 8 characters, blank images named
// from their own counter, copies with their transparency and layers, the lazy lock.
#include "graphicarea_fixture.h"

#include <memory>

namespace scenetest {
namespace {

using HotImage = SceneTest;
using Handle = std::unique_ptr<THotImage>;

TEST_F(HotImage, TwoHandlesOnOneNameShareTheImageUntilTheSecondGoes) {
    Handle a(THotImage::Create(TKX7Name("pic"), false));
    // Both ways of naming an image lead to the same node, and the case of the letters does not
    // matter.
    Handle b(THotImage::CreateNamed(u"PIC", false));
    ASSERT_EQ(a->Node, b->Node);
    EXPECT_EQ(a->Node->RefCount, 2);
    a->GetImage()->FillRect(TRect{0, 0, 1, 1}, 200);
    EXPECT_EQ(b->GetImage()->GetPixel(TPoint{0, 0}), 200);
    // (7, 5) lies outside the one-pixel fill and still has its loaded value, so the second handle
    // did not get a blank or separate image.
    EXPECT_EQ(b->GetImage()->GetPixel(TPoint{7, 5}), PicIndex(7, 5));
    a.reset();
    // The second handle still holds a reference. The image leaves the library only when the count
    // drops from 1 to 0.
    EXPECT_EQ(Library->Images->Count, 1);
    b.reset();
    EXPECT_EQ(Library->Images->Count, 0);
}

TEST_F(HotImage, LongNamesAreCutAndUnknownNamesRaise) {
    // Only "picture-" is looked up, and the library holds no such image: the library's
    // exception ends the construction and nothing is released.
    EXPECT_THROW(Handle(THotImage::CreateNamed(u"picture-of-a-cake", false)), KX7Exception);
    EXPECT_EQ(Library->Images->Count, 0);
    // The first eight characters, in lower case, give longname, which the library does hold.
    Handle h(THotImage::CreateNamed(u"LongNameOfTheCake", false));
    EXPECT_EQ(h->Node->Name.View(), "longname");
    EXPECT_EQ(h->GetImage()->Width, 2);
}

TEST_F(HotImage, GetImageLocksOnce) {
    Handle h(THotImage::Create(TKX7Name("pic"), false));
    // Creating a handle locks nothing. The first GetImage takes the lock and keeps the pointer, so
    // the second call adds no lock and DataLocks stays at 1.
    EXPECT_EQ(h->Image, nullptr);
    TKX7ImageData* s = h->GetImage();
    EXPECT_EQ(h->GetImage(), s);
    EXPECT_EQ(h->Node->DataLocks, 1);
}

TEST_F(HotImage, BlankImagesAreNamedFromTheirOwnCounter) {
    // Both counters run on through the whole process, so the test compares with their values at
    // the start and not with fixed numbers.
    const int32_t hot = HotImageNameCounter, areas = GraphicAreaNameCounter;
    Handle a(THotImage::CreateBlank(3, 2));
    // Makes an area image between the two blank ones. If the counters were shared, b would be
    // named hot + 3 and not hot + 2.
    Area->GetImage();
    Handle b(THotImage::CreateBlankInLibrary(4, 4, Library));
    EXPECT_EQ(a->Node->Name.View(), std::to_string(hot + 1));
    EXPECT_EQ(b->Node->Name.View(), std::to_string(hot + 2));
    EXPECT_EQ(GraphicAreaNameCounter, areas + 1);
    EXPECT_EQ(a->GetImage()->Width, 3);
    EXPECT_EQ(a->GetImage()->GetPixel(TPoint{2, 1}), 0);
    // Acquiring the blank image by its name and letting it go leaves it to its handle.
    { Handle c(THotImage::Create(a->Node->Name, false)); }
    // Handle c only added a reference and took it away again, so the node is still found under its
    // name.
    EXPECT_EQ(Library->Images->FindImage(a->Node->Name), a->Node);
}

TEST_F(HotImage, CopyKeepsPixelsLayersAndTransparency) {
    Handle pic(THotImage::Create(TKX7Name("pic"), false));
    TKX7ImageData* source = pic->GetImage();
    Handle sprite(THotImage::CreateBlank(2, 2));
    sprite->GetImage()->FillRect(TRect{0, 0, 2, 2}, 150);
    // The source gets a visible layer and a transparent index before the copy is made, so the
    // checks can tell whether each of them is carried over.
    source->AddLayer(sprite->GetImage(), TPoint{1, 1}, 5, sprite->GetImage()->GetBounds());
    source->SetLayerVisible(sprite->GetImage(), true);
    source->SetTransparency(PicIndex(0, 0), true);

    Handle copy(THotImage::CreateCopy(source, Library));
    TKX7ImageData* c = copy->GetImage();
    EXPECT_EQ(c->TransparentIndex(), PicIndex(0, 0));
    EXPECT_EQ(source->TransparentIndex(), PicIndex(0, 0));
    // A copy that honoured transparency would skip this pixel, since it holds the transparent
    // index itself.
    EXPECT_EQ(c->GetPixel(TPoint{0, 0}), PicIndex(0, 0)) << "transparent pixels are copied too";
    // 150 is the sprite's colour, seen through the layer at (1, 1).
    EXPECT_EQ(c->GetPixel(TPoint{1, 1}), 150);
    EXPECT_TRUE(c->HasLayer(sprite->GetImage()));
    copy.reset();

    // Switched off, the index is kept in TransIndex while TransparentIndex() gives -1. Making a
    // copy must not disturb the stored 3.
    source->SetTransparency(3, false);
    Handle plain(THotImage::CreateCopy(source, Library));
    EXPECT_EQ(plain->GetImage()->TransparentIndex(), -1);
    EXPECT_EQ(source->TransparentIndex(), -1);
    EXPECT_EQ(source->TransIndex, 3);
    plain.reset();
    // Locals are destroyed in reverse order, so sprite goes before pic. The layer is taken out
    // first, or the source would still refer to an image that is gone.
    source->RemoveLayer(sprite->GetImage());
}

TEST_F(HotImage, NamedCopyIsPrivateAndItsTemporaryHandleGoes) {
    Handle copy(THotImage::Create(TKX7Name("pic"), true));
    EXPECT_EQ(copy->GetImage()->GetPixel(TPoint{7, 5}), PicIndex(7, 5));
    // Nothing is left under the original name: the handle used to read pic has been released, and
    // the one image in the library is the private copy.
    EXPECT_EQ(Library->Images->FindImage(TKX7Name("pic")), nullptr);
    EXPECT_EQ(Library->Images->Count, 1);
}

TEST_F(HotImage, WithoutALibraryConstructionRaises) {
    // Neither call below names a library, so both depend on this global one and raise without it.
    THotImage::SetGlobalImageLibrary(nullptr);
    EXPECT_THROW(Handle(THotImage::Create(TKX7Name("pic"), false)), KX7Exception);
    EXPECT_THROW(Handle(THotImage::CreateBlank(2, 2)), KX7Exception);
}

} // namespace
} // namespace scenetest
