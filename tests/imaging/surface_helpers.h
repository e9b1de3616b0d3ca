// Small in-memory surfaces for the surface, blit, damage, layer and display tests: a blank
// image with its surface, pixel access by surface coordinates, and whole-picture snapshots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Types.h"

#include <gtest/gtest.h>

// Builds a blank image and lays a drawing surface over its segments, so tests can read, write and
// snapshot pixels by surface coordinates. Set goes through StartLine and Get through GetPixel;
// both leave the touched segment locked, so a test about lock state calls UnlockAll first. The
// surface is deleted in the destructor body, before the image member whose segment array it was
// given. The free functions turn the damage list into comparable rectangles and check exception
// texts.
struct TTestSurface {
    std::unique_ptr<TKX7Image> Image;
    TKX7ImageData* Data = nullptr;

    TTestSurface(uint16_t Width, uint16_t Height, int TransIndex = -1,
                 TKX7BMInfo* PBMInfo = nullptr)
        : Image(std::make_unique<TKX7Image>()) {
        // Init comes first because Setup takes the segment count and array from the image. A
        // negative TransIndex clears the transparency flag, while 0 is a real index.
        Image->Init(TKX7Name("test"), nullptr, Width, Height);
        Data = new TKX7ImageData();
        Data->Setup(Width, Height, Image->SegmentCount, Image->Segments.data(),
                    static_cast<uint8_t>(TransIndex < 0 ? 0 : TransIndex), TransIndex >= 0,
                    PBMInfo);
    }
    ~TTestSurface() { delete Data; }
    TTestSurface(const TTestSurface&) = delete;
    TTestSurface& operator=(const TTestSurface&) = delete;

    TKX7ImageData* operator->() const { return Data; }
    uint8_t Get(int32_t X, int32_t Y) const { return Data->GetPixel(TPoint{X, Y}); }
    void Set(int32_t X, int32_t Y, uint8_t V) const { *Data->StartLine(X, Y) = V; }
    // Every pixel a distinct-looking value, so misplaced copies show.
    void Pattern(uint8_t Seed) const {
        // Values wrap at 256: with Seed 0, pixel (1, 2) gets 7 + 26 = 33.
        for (int32_t y = 0; y < Data->Height; ++y)
            for (int32_t x = 0; x < Data->Width; ++x)
                Set(x, y, static_cast<uint8_t>(Seed + x * 7 + y * 13));
    }
    void UnlockAll() const {
        for (auto* seg : Image->Segments)
            seg->Unlock();
    }
    bool AnyLocked() const {
        for (auto* seg : Image->Segments)
            if (seg->Locked())
                return true;
        return false;
    }
    std::vector<uint8_t> Pixels() const {
        std::vector<uint8_t> out;
        // Top row first and without row padding, so pixel (x, y) lands at y * Width + x.
        for (int32_t y = 0; y < Data->Height; ++y)
            for (int32_t x = 0; x < Data->Width; ++x)
                out.push_back(Get(x, y));
        return out;
    }
};

inline std::vector<TRect> DamageRects(const TKX7ImageData& D) {
    std::vector<TRect> out;
    for (TVynNode* n = D.Damage.Head; n; n = n->Next)
        out.push_back(static_cast<TDamageNode*>(n)->Rect);
    return out;
}

inline void PrintTo(const TRect& R, std::ostream* os) {
    *os << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}

// Runs F and expects it to raise KX7Exception with exactly Message.
inline void ExpectMessage(const std::function<void()>& F, const char* Message) {
    // Only KX7Exception is caught; another exception type leaves this helper and fails the test
    // itself.
    try {
        F();
        ADD_FAILURE() << "no exception, expected " << Message;
    } catch (const KX7Exception& E) {
        EXPECT_STREQ(E.what(), Message);
    }
}
