// Library files for the tests: pictures, records written by the writer, temporary files and
// byte-level patches of records for the malformed cases.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "imaging/KX7Lib.h"
#include "imaging/KX7Writer.h"
#include "platform/system/Text.h"

namespace kx7test {

using Bytes = std::vector<uint8_t>;

// A top-down picture with rows, runs and copies in it, different for each seed.
inline Bytes Picture(uint16_t W, uint16_t H, uint32_t Seed) {
    Bytes p(static_cast<size_t>(W) * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            p[y * W + x] = static_cast<uint8_t>((x / (3 + Seed % 5)) * 7 + (y / 4) * 3 + Seed);
    return p;
}

// The record of a coded (Kind 1) or plain (Kind 2) image of the picture.
inline Bytes Record(const TKX7Name& Name, uint16_t W, uint16_t H, const Bytes& Pixels,
                    bool Coded = true) {
    TKX7Image image;
    if (Coded)
        EncodeImage(image, Name, W, H, Pixels.data());
    else
        MakePlainImage(image, Name, W, H, Pixels.data());
    return TKX7Writer::RecordBytes(image);
}

inline Bytes FileOf(const std::vector<Bytes>& Records) {
    TKX7Writer writer;
    for (int i = 0; i < 256; ++i)
        writer.SetColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0,
                        static_cast<uint8_t>(255 - i));
    Bytes file = writer.Bytes();
    for (const Bytes& r : Records)
        file.insert(file.end(), r.begin(), r.end());
    return file;
}

template <typename T> void Put(Bytes& B, size_t Offset, T Value) {
    std::memcpy(B.data() + Offset, &Value, sizeof Value);
}
template <typename T> T Get(const Bytes& B, size_t Offset) {
    T v;
    std::memcpy(&v, B.data() + Offset, sizeof v);
    return v;
}

// A file in a fresh folder of its own, removed with the object.
class TempFile {
public:
    explicit TempFile(const Bytes& Content, const char* Name = "lib.kx7") {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("kx7test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        path_ = dir_ / Name;
        Write(Content);
    }
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const Bytes& Content) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Content.data()),
                  static_cast<std::streamsize>(Content.size()));
    }
    String Name() const { return FromUtf8(path_.string()); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path dir_, path_;
};

// The message of the KX7Exception that F raises, or "" when it raises none.
template <typename F> std::string MessageOf(F Fn) {
    try {
        Fn();
    } catch (const KX7Exception& e) {
        return e.what();
    }
    return "";
}

// Each test runs with the display header filled, as the program's start-up does.
class LibraryTest : public testing::Test {
protected:
    void SetUp() override { KX7LibInitialization(); }
    TKX7Library Library{nullptr};
};

} // namespace kx7test
