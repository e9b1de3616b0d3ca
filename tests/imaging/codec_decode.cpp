// The segment decoder on buffers: every line code, the escape-run items, the segment-level
// runs, and the refusals of coded data that would reach outside its buffers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "imaging/KX7Image.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kWidth = 10;
constexpr uint16_t kStride = 12;

// A segment with escapes 1 and 2 and an output block that shows any write past its end.
class Decoder : public testing::Test {
protected:
    TKX7ImageSegment Segment{nullptr, 0};
    Bytes Out;

    void SetUp() override {
        Segment.E1 = 1;
        Segment.E2 = 2;
    }
    // Decodes Rows rows of Width pixels; Out holds them plus guard bytes that must stay 0xEE.
    void Lines(const Bytes& Coded, uint16_t Rows, uint16_t Width = kWidth, bool Raw = false) {
        Prepare(Rows, Width);
        Segment.DecodeLines(Coded.data(), Out.data(), static_cast<uint16_t>(Coded.size()), Width,
                            Rows, Raw);
        CheckGuard(Rows, Width);
    }
    void Runs(const Bytes& Coded, uint16_t Rows, uint16_t Width) {
        Prepare(Rows, Width);
        Segment.DecodeRuns(Coded.data(), Out.data(), static_cast<uint16_t>(Coded.size()), Width,
                           Rows);
        CheckGuard(Rows, Width);
    }
    // Stored row J's pixels.
    Bytes Row(uint16_t J, uint16_t Width = kWidth) const {
        size_t start = static_cast<size_t>(J) * TKX7Image::Stride(Width);
        return Bytes(Out.begin() + start, Out.begin() + start + Width);
    }
    Bytes Pad(uint16_t J, uint16_t Width = kWidth) const {
        size_t stride = TKX7Image::Stride(Width);
        return Bytes(Out.begin() + J * stride + Width, Out.begin() + (J + 1) * stride);
    }

private:
    void Prepare(uint16_t Rows, uint16_t Width) {
        Out.assign(static_cast<size_t>(Rows) * TKX7Image::Stride(Width) + 16, 0xEE);
    }
    void CheckGuard(uint16_t Rows, uint16_t Width) {
        for (size_t i = static_cast<size_t>(Rows) * TKX7Image::Stride(Width); i < Out.size(); ++i)
            ASSERT_EQ(Out[i], 0xEE) << "written past the output at " << i;
    }
};

void ExpectMessage(const std::function<void()>& F, const char* Message) {
    try {
        F();
        ADD_FAILURE() << "expected " << Message;
    } catch (const KX7Exception& e) {
        EXPECT_STREQ(e.what(), Message);
    }
}

TEST_F(Decoder, EscapeRunItems) {
    Lines({1, 5, 1, 5, 9, 2, 4, 9}, 1);
    EXPECT_EQ(Row(0), (Bytes{5, 9, 9, 9, 9, 9, 4, 4, 4, 9}));
    EXPECT_EQ(Pad(0), (Bytes{0, 0}));
    // E2 E1, E2 E2, E1 0, E1 1, then a run to the end.
    Lines({1, 2, 1, 2, 2, 1, 0, 1, 1, 1, 4, 8}, 1);
    EXPECT_EQ(Row(0), (Bytes{2, 2, 2, 1, 1, 1, 8, 8, 8, 8}));
}

TEST_F(Decoder, WholeRowCodes) {
    // Row 0: 6 7 fills; row 1: 7 copies; row 2: 8 copies then 6 3 fills the last two;
    // row 3: code 1, three pixels, E1 2 0 copies the rest; row 4: code 2 XOR with zeros.
    Bytes coded = {6, 7, 7, 8, 6, 3, 1, 4, 5, 6, 1, 2, 0, 2, 1, 10, 0};
    Lines(coded, 5);
    EXPECT_EQ(Row(0), Bytes(10, 7));
    EXPECT_EQ(Row(1), Bytes(10, 7));
    EXPECT_EQ(Row(2), (Bytes{7, 7, 7, 7, 7, 7, 7, 7, 3, 3}));
    EXPECT_EQ(Row(3), (Bytes{4, 5, 6, 7, 7, 7, 7, 7, 3, 3}));
    EXPECT_EQ(Row(4), Row(3));
    // Code 0 takes the row as stored; copies of n pixels from the previous row.
    Lines({0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 1, 2, 4, 9, 9, 9, 9, 9, 9}, 2);
    EXPECT_EQ(Row(0), (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(Row(1), (Bytes{10, 11, 12, 13, 9, 9, 9, 9, 9, 9}));
}

TEST_F(Decoder, XorRow) {
    Lines({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 3, 3, 3, 1, 7, 0}, 2);
    EXPECT_EQ(Row(1), (Bytes{1 ^ 3, 2 ^ 3, 3 ^ 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(Decoder, FirstRowRefusesCopies) {
    for (uint8_t code : {2, 7, 8, 200, 255}) {
        SCOPED_TRACE(static_cast<int>(code));
        ExpectMessage(
            [&] {
                Lines({code, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, 1);
            },
            "Decode: invalid line code");
    }
    // A copy escape has no previous row to copy from in the first row either.
    ExpectMessage([&] { Lines({1, 1, 2, 3, 6, 0}, 1); }, "Decode: invalid line code");
    ExpectMessage([&] { Lines({1, 1, 2, 0}, 1); }, "Decode: invalid line code");
    for (uint8_t code : {0, 1, 3, 4, 5, 6}) {
        SCOPED_TRACE(static_cast<int>(code));
        Bytes coded = code == 6 ? Bytes{6, 4} : Bytes{code, 1, 10, 4};
        if (code == 0)
            coded = {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
        Lines(coded, 1);
        EXPECT_EQ(Row(0), Bytes(10, 4));
    }
}

TEST_F(Decoder, OutputLineOverflow) {
    const Bytes cases[] = {
        {1, 5, 1, 5, 9, 2, 4, 1, 3, 9},          // E1 3 9 at col 9
        {1, 1, 11, 9},                           // a run longer than the row
        {6, 0, 11},                              // code 11 copies past the row
        {6, 0, 1, 1, 2, 11},                     // a copy escape past the row
        {6, 0, 2, 9, 9, 9, 9, 9, 9, 9, 9, 2, 9}, // an XOR row's run past the row
        {1, 9, 9, 9, 9, 9, 9, 9, 9, 2, 9},       // E2 9 at col 8 gives three
    };
    for (const auto& coded : cases)
        ExpectMessage([&] { Lines(coded, coded[0] == 6 ? 2 : 1); }, "Decode: output line overflow");
}

TEST_F(Decoder, SourceOverflow) {
    const Bytes cases[] = {
        {},           // nothing at all
        {1, 5, 5, 5}, // the row's items run out
        {0, 1, 2, 3}, // code 0 without its pixels
        {6},          // code 6 without its value
        {1, 2},       // E2 without its second byte
        {1, 1},       // E1 without its count
        {1, 1, 5},    // E1 c without its value
        {6, 3},       // the second row never comes
    };
    for (const auto& coded : cases)
        ExpectMessage([&] { Lines(coded, 2); }, "Decode: source buffer overflow");
    ExpectMessage([&] { Lines({6, 3, 1, 1, 2}, 2); }, "Decode: source buffer overflow");
}

TEST_F(Decoder, RawRows) {
    Lines({7, 8, 9}, 3, 1, true);
    EXPECT_EQ(Row(0, 1), Bytes{7});
    EXPECT_EQ(Row(2, 1), Bytes{9});
    EXPECT_EQ(Pad(1, 1), (Bytes{0, 0, 0}));
    Bytes ten(10, 3);
    ExpectMessage([&] { Lines(ten, 3, 5, true); }, "Decode: source buffer overflow");
    // Raw rows do not use the escapes, so equal escapes do not matter there.
    Segment.E2 = 1;
    Lines(Bytes(15, 2), 3, 5, true);
    EXPECT_EQ(Row(2, 5), Bytes(5, 2));
}

TEST_F(Decoder, PadIsZeroAndTrailingBytesIgnored) {
    Lines({6, 9, 6, 8, 0xAA, 0xBB, 0xCC}, 2);
    EXPECT_EQ(Pad(0), (Bytes{0, 0}));
    EXPECT_EQ(Pad(1), (Bytes{0, 0}));
    EXPECT_EQ(Row(1), Bytes(10, 8));
}

TEST_F(Decoder, EqualEscapesRefused) {
    Segment.E2 = 1;
    ExpectMessage([&] { Lines({6, 9}, 1); }, "Decode: invalid line code");
    ExpectMessage([&] { Runs({9, 9, 9, 9}, 1, 4); }, "Decode: invalid line code");
}

TEST_F(Decoder, SegmentRuns) {
    Runs({1, 10, 7, 2, 1, 0}, 3, 4);
    EXPECT_EQ(Row(0, 4), Bytes(4, 7));
    EXPECT_EQ(Row(1, 4), Bytes(4, 7));
    EXPECT_EQ(Row(2, 4), (Bytes{7, 7, 2, 1}));
    Runs({1, 1, 5, 6}, 1, 4);
    EXPECT_EQ(Row(0, 4), (Bytes{1, 1, 5, 6}));
    Runs({1, 2, 9, 1, 3, 8}, 1, 5); // E1 2 v is a run of two here
    EXPECT_EQ(Row(0, 5), (Bytes{9, 9, 8, 8, 8}));
    EXPECT_EQ(Pad(0, 5), (Bytes{0, 0, 0}));
}

TEST_F(Decoder, SegmentRunsRunOut) {
    for (const Bytes& coded : {Bytes{1, 10, 7}, Bytes{5, 5, 5}, Bytes{1}, Bytes{1, 9}}) {
        ExpectMessage([&] { Runs(coded, 3, 4); }, "Decode: source buffer overflow");
    }
    // A run longer than the segment ends with it: the rest is ignored.
    Runs({1, 255, 4}, 2, 4);
    EXPECT_EQ(Row(1, 4), Bytes(4, 4));
}

} // namespace
