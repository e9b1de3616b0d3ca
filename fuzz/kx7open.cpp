// libFuzzer target: the input is an image library file. It is opened as the saver opens its
// library, and every image in its directory is loaded, decoded, drawn on and released.
// With KX7_MAKE_SEEDS=<folder> it writes its seed corpus there with the library writer.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "imaging/KX7Writer.h"
#include "platform/system/Text.h"

namespace {

// The file each input is written to; removed when the fuzzer ends.
struct TScratchFile {
    std::filesystem::path Path;
    ~TScratchFile() {
        std::error_code ec;
        if (!Path.empty())
            std::filesystem::remove(Path, ec);
    }
} scratch;

void WriteFile(const std::filesystem::path& Path, const uint8_t* Data, size_t Size) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

std::vector<uint8_t> Picture(uint16_t W, uint16_t H, int Kind) {
    std::vector<uint8_t> p(static_cast<size_t>(W) * H);
    uint32_t state = 12345u + Kind;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            state = state * 1103515245u + 12345u;
            uint8_t noise = static_cast<uint8_t>(state >> 16);
            switch (Kind) {
            case 0:
                p[y * W + x] = 9;
                break;
            case 1:
                p[y * W + x] = noise;
                break;
            case 2:
                p[y * W + x] = static_cast<uint8_t>(x / 5 + y / 3);
                break;
            default:
                p[y * W + x] = noise % 4 ? static_cast<uint8_t>(x / 9) : noise;
                break;
            }
        }
    return p;
}

// Small libraries that reach every form: line codes, segment runs, raw rows, plain images,
// several segments, names that differ only in case, and no images at all.
void MakeSeeds(const std::filesystem::path& Folder) {
    std::filesystem::create_directories(Folder);
    struct Entry {
        const char* Name;
        uint16_t W, H;
        int Kind;
        bool Coded;
    };
    const std::vector<std::vector<Entry>> libraries = {
        {},
        {{"flat", 16, 8, 0, true}},
        {{"noise", 20, 10, 1, true}, {"NOISE", 7, 3, 1, false}},
        {{"bands", 40, 12, 2, true}, {"mixed", 33, 21, 3, true}, {"thin", 1, 40, 3, true}},
        {{"plain", 9, 5, 2, false}, {"Fire", 64, 24, 3, true}},
        {{"tall", 300, 250, 2, true}},
        {{"wide", 2000, 40, 3, true}},
    };
    int n = 0;
    for (const auto& entries : libraries) {
        TKX7Writer writer;
        for (int i = 0; i < 256; ++i)
            writer.SetColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0, 0);
        for (const Entry& e : entries) {
            TKX7Image image;
            std::vector<uint8_t> pixels = Picture(e.W, e.H, e.Kind);
            if (e.Coded)
                EncodeImage(image, e.Name, e.W, e.H, pixels.data());
            else
                MakePlainImage(image, e.Name, e.W, e.H, pixels.data());
            writer.AddImage(image);
        }
        std::vector<uint8_t> bytes = writer.Bytes();
        WriteFile(Folder / ("seed" + std::to_string(n++) + ".kx7"), bytes.data(), bytes.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    KX7LibInitialization();
    if (const char* seeds = std::getenv("KX7_MAKE_SEEDS")) {
        MakeSeeds(seeds);
        std::exit(0);
    }
    std::filesystem::path folder = std::filesystem::exists("/dev/shm")
                                       ? std::filesystem::path("/dev/shm")
                                       : std::filesystem::temp_directory_path();
    scratch.Path = folder / ("kx7open-" + std::to_string(::getpid()) + ".kx7");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFile(scratch.Path, Data, Size);
    TKX7Library library(nullptr);
    try {
        library.Open(FromUtf8(scratch.Path.string()), true);
    } catch (const std::exception&) {
        return 0;
    }
    for (int32_t i = 0; i < library.Directory->Count(); ++i) {
        try {
            TImageNode* node = library.GetImage(library.Directory->Strings(i));
            // Every pixel through the segment locks, plain segments loaded from the file.
            volatile uint8_t sum = 0;
            for (uint8_t v : ImagePixels(*node->Image))
                sum = sum + v;
            if (TKX7ImageData* surface = library.LockImageData(node)) {
                surface->FillRect(TRect{0, 0, surface->Width, surface->Height}, 1);
                (void)surface->GetPixel(TPoint{surface->Width - 1, 0});
            }
            // One image at a time: memory stays bounded whatever the file claims.
            library.ReleaseImage(node);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
