// Writing the library with the system's own writer and segment encoder, and reading it back
// with the system's own library class to prove every image survived. Includes the quantiser
// and the imaging library.
#include "Library.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "imaging/KX7Lib.h"
#include "imaging/KX7Writer.h"
#include "platform/system/Text.h"

namespace {

// Stores the quantised images in one library file and then proves the file by reading it back in
// two ways. WriteLibrary sets the palette and encodes the images in order; VerifyLibrary first
// walks the raw records byte by byte, then opens the file through TKX7Library and compares
// palette, headers and pixels. Both rely on images[k] and q.Pixels[k] being the same image. A
// mismatch ends in an exception that names what differed.
void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

} // namespace

void WriteLibrary(const std::vector<ArtImage>& images, const Quantised& q,
                  const std::string& path) {
    TKX7Writer writer;
    for (int i = 0; i < 256; ++i)
        writer.SetColor(uint8_t(i), q.Pal.R[i], q.Pal.G[i], q.Pal.B[i]);
    for (size_t k = 0; k < images.size(); ++k) {
        const ArtImage& a = images[k];
        TKX7Image image;
        EncodeImage(image, a.Name, uint16_t(a.W), uint16_t(a.H), q.Pixels[k].data());
        // The index is stored for opaque images as well, and the flag beside it says whether it
        // counts. VerifyLibrary compares both fields.
        image.Header.TransparentIndex = KeyIndex;
        image.Header.Transparent = a.Transparent ? 1 : 0;
        writer.AddImage(image);
    }
    writer.SaveToFile(FromAnsi(path));
}

void VerifyLibrary(const std::vector<ArtImage>& images, const Quantised& q,
                   const std::string& path) {
    // Every record on disk is a coded image (Kind 1), in the order written.
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        // The first record starts at byte 1030, and 18 bytes must remain before a record's fixed
        // part can be read.
        size_t at = 1030, k = 0;
        while (at + 18 <= file.size() && k < images.size()) {
            const uint8_t* rec = file.data() + at;
            uint8_t count = rec[12];
            if (rec[13] != 1)
                Fail(images[k].Name + ": not stored as a coded image");
            // The position depends on count: 1 gives at + 18, 3 gives at + 26. A count of 0 wraps
            // the unsigned product, so endAt means nothing until the next test has refused it.
            size_t endAt = at + 18 + 4 * (count - 1u);
            if (count == 0 || endAt + 4 > file.size())
                Fail(images[k].Name + ": record is cut short");
            uint32_t size = file[endAt] | file[endAt + 1] << 8 | file[endAt + 2] << 16 |
                            uint32_t(file[endAt + 3]) << 24;
            at += size;
            ++k;
        }
        // Catches both a file with too few records and one with bytes left over after the last
        // image.
        if (k != images.size() || at != file.size())
            Fail("the library does not hold exactly the images written");
    }
    auto lib = std::make_unique<TKX7Library>(nullptr);
    lib->Open(FromAnsi(path), true);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = lib->Palette.get() + 4 * i;
        // The library's palette holds four bytes per entry in the order blue, green, red.
        if (e[0] != q.Pal.B[i] || e[1] != q.Pal.G[i] || e[2] != q.Pal.R[i])
            Fail("palette entry " + std::to_string(i) + " reads back wrong");
    }
    for (size_t k = 0; k < images.size(); ++k) {
        const ArtImage& a = images[k];
        TImageNode* node = lib->GetImage(a.Name);
        TKX7Image& image = *node->Image;
        const TKX7ImageHeader& h = image.Header;
        if (h.Width != a.W || h.Height != a.H || (h.Transparent != 0) != a.Transparent ||
            h.TransparentIndex != KeyIndex)
            Fail(a.Name + ": header reads back wrong");
        std::vector<uint8_t> px = ImagePixels(image);
        if (px != q.Pixels[k])
            Fail(a.Name + ": pixels read back differ from what was drawn");
        lib->ReleaseImage(node);
    }
}
