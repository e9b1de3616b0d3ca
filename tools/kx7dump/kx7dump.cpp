// kx7dump: lists a library's images (name, size, kind, transparency, segments), writes any or
// all of them as PNG files, and renders scene composites. Includes Dump.h and the PNG writer.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dump.h"
#include "Png.h"
#include "imaging/KX7Writer.h"
#include "platform/system/Text.h"

// Serves three commands: a table of the image records, export to PNG and a rendered scene. The
// table, and an export without names, learn what the file holds from Walk, which reads the raw
// bytes itself; pixels and colours come through DumpLibrary, which opens the library once and
// keeps each decoded image. Errors travel as exceptions to main, which prints them and returns 1,
// while wrong arguments print the usage and return 2.
DumpLibrary::DumpLibrary(const std::string& path) : lib_(new TKX7Library(nullptr)) {
    lib_->Open(FromAnsi(path), true);
}
DumpLibrary::~DumpLibrary() {
    delete lib_;
}

// The returned reference stays valid as long as this object lives, because adding to a std::map
// does not move its existing entries. Page relies on this when it holds one image while others
// load.
const DumpImage& DumpLibrary::Get(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end())
        return it->second;
    TImageNode* node = lib_->GetImage(name);
    DumpImage d;
    d.W = node->Image->Header.Width;
    d.H = node->Image->Header.Height;
    d.Transparent = node->Image->Header.Transparent != 0;
    d.Key = node->Image->Header.TransparentIndex;
    d.Px = ImagePixels(*node->Image);
    // The header fields and pixels are already in d, so the node is no longer needed once the
    // image is cached.
    lib_->ReleaseImage(node);
    return cache_.emplace(name, std::move(d)).first->second;
}

uint32_t DumpLibrary::Colour(int i) const {
    // Entries are four bytes in the order blue, green, red: bytes 10, 20, 30 give 0x1E140A. The
    // top byte stays 0, so callers add the alpha.
    const uint8_t* e = lib_->Palette.get() + 4 * i;
    return (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
}

namespace {

struct Record {
    std::string Name;
    int W, H, Segments, Kind, Key, Transparent;
    size_t Bytes;
};

// The records as the file holds them, walked from the end of the palette.
std::vector<Record> Walk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
    std::vector<Record> out;
    size_t at = 1030;
    while (at + 18 <= f.size()) {
        const uint8_t* r = f.data() + at;
        Record rec;
        // A name of eight characters has no terminating zero, so the length is capped at 8.
        rec.Name.assign(reinterpret_cast<const char*>(r),
                        strnlen(reinterpret_cast<const char*>(r), 8));
        // Sizes are stored low byte first: 0x80, 0x02 is 0x280, or 640.
        rec.W = r[8] | r[9] << 8;
        rec.H = r[10] | r[11] << 8;
        rec.Segments = r[12];
        rec.Kind = r[13];
        rec.Key = r[14];
        rec.Transparent = r[15];
        // Four-byte values, one per segment, start at offset 18, and the last one doubles as the
        // record's total size. One segment puts it at 18, three put it at 26.
        size_t last = at + 18 + 4 * size_t(rec.Segments ? rec.Segments - 1 : 0);
        if (rec.Segments == 0 || last + 4 > f.size())
            break;
        // The top byte is widened before the shift, since 0x80 or more would otherwise turn the
        // int negative.
        rec.Bytes = f[last] | f[last + 1] << 8 | f[last + 2] << 16 | size_t(f[last + 3]) << 24;
        // A size below 18 ends the walk; a size of 0 would read the same record forever. Records
        // found so far are kept.
        if (rec.Bytes < 18)
            break;
        out.push_back(rec);
        at += rec.Bytes;
    }
    return out;
}

bool WriteImagePng(DumpLibrary& lib, const std::string& name, const std::string& file) {
    const DumpImage& d = lib.Get(name);
    std::vector<uint32_t> px(d.Px.size());
    // Key pixels become 0, fully clear; the rest get full alpha.
    for (size_t k = 0; k < px.size(); ++k)
        px[k] = d.Transparent && d.Px[k] == d.Key ? 0 : 0xFF000000u | lib.Colour(d.Px[k]);
    return WritePng(file, d.W, d.H, px);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: kx7dump LIBRARY                      list the images\n"
                 "       kx7dump LIBRARY --png DIR [NAME...]  write images as DIR/NAME.png\n"
                 "       kx7dump LIBRARY --scene FILE.png [--phase N] [--page]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    std::string path = argv[1];
    try {
        if (argc == 2) {
            std::printf("%-8s %6s %6s %4s %4s %-12s %9s\n", "name", "width", "height", "kind",
                        "segs", "transparent", "bytes");
            for (const Record& r : Walk(path))
                std::printf("%-8s %6d %6d %4d %4d %-12s %9zu\n", r.Name.c_str(), r.W, r.H, r.Kind,
                            r.Segments,
                            r.Transparent ? ("yes, " + std::to_string(r.Key)).c_str() : "no",
                            r.Bytes);
            return 0;
        }
        DumpLibrary lib(path);
        if (!std::strcmp(argv[2], "--png") && argc >= 4) {
            std::string dir = argv[3];
            std::vector<std::string> names;
            for (int i = 4; i < argc; ++i)
                names.push_back(argv[i]);
            if (names.empty())
                for (const Record& r : Walk(path))
                    names.push_back(r.Name);
            // The first failed write ends the run, leaving the files already written in place.
            for (const std::string& n : names)
                if (!WriteImagePng(lib, n, dir + "/" + n + ".png"))
                    throw std::runtime_error("cannot write " + dir + "/" + n + ".png");
            return 0;
        }
        if (!std::strcmp(argv[2], "--scene") && argc >= 4) {
            int phase = 0;
            bool page = false;
            for (int i = 4; i < argc; ++i) {
                if (!std::strcmp(argv[i], "--phase") && i + 1 < argc)
                    phase = std::atoi(argv[++i]);
                else if (!std::strcmp(argv[i], "--page"))
                    page = true;
                else
                    return Usage();
            }
            // ComposeScene indexes its eleven-entry tables with the phase without checking it, so
            // the range is enforced here.
            if (phase < 0 || phase > 10)
                return Usage();
            if (!WritePng(argv[3], 640, 480, ComposeScene(lib, phase, page)))
                throw std::runtime_error(std::string("cannot write ") + argv[3]);
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kx7dump: %s\n", e.what());
        return 1;
    }
}
