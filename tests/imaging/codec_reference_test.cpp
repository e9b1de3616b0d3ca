// The segment decoders against a plain byte-at-a-time reading of the format, over random
// coded streams, mostly well formed and now and then damaged or cut short. The coded bytes
// are followed by guard bytes that must not be read, and the output block by guard bytes
// that must not be written; a failure must be the one the plain reading meets first.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "imaging/KX7Image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The same length serves both blocks: the source tail is filled with E1, the output tail with
// kGuardByte.
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xEE;

// A failed decode leaves Out empty on both sides, so pixels written before the failure are not
// compared.
struct TDecoded {
    std::string Error; // empty when the decode succeeded
    Bytes Out;         // Rows x Stride bytes
};

// The line coding and the segment-level runs as the format describes them, one byte at a time.
class TReference {
public:
    // The coded bytes are held by reference and must outlive the object. out_ is sized from
    // stride_, so stride_ has to stay declared before it. The zero fill is what makes pad bytes
    // expected to be zero.
    TReference(const Bytes& Coded, uint16_t Width, uint16_t Rows, uint8_t E1, uint8_t E2)
        : coded_(Coded), w_(Width), stride_(TKX7Image::Stride(Width)), rows_(Rows), e1_(E1),
          e2_(E2), out_(static_cast<size_t>(Rows) * stride_, 0) {}

    // Equal escapes are refused before a byte is read, so even an empty stream reports the line
    // code error. Raw rows never look at the escapes.
    TDecoded Lines(bool Raw) {
        return Run([&] {
            if (!Raw && e1_ == e2_)
                throw std::string("Decode: invalid line code");
            for (uint32_t j = 0; j < rows_; ++j)
                LineRow(j, Raw);
        });
    }

    TDecoded Runs() {
        return Run([&] {
            if (e1_ == e2_)
                throw std::string("Decode: invalid line code");
            // These live outside the row loop, so a run carries on into the next row: at width 4,
            // E1 10 7 fills two rows and half of the third. Whatever is still due after the last
            // row is dropped.
            uint8_t value = 0;
            uint32_t due = 0;
            for (uint32_t j = 0; j < rows_; ++j)
                for (uint32_t col = 0; col < w_; ++col) {
                    if (due == 0) {
                        const uint8_t b = Next();
                        if (b != e1_) {
                            Px(j, col) = b;
                            continue;
                        }
                        // Counts 0 and 1 stand for one or two E1 pixels and have no value byte.
                        // From 2 up the byte is the run length and a value follows, so due is at
                        // least 1 when the pixel below is written. E2 is an ordinary pixel in this
                        // coding.
                        const uint8_t c = Next();
                        value = c < 2 ? e1_ : Next();
                        due = c < 2 ? c + 1u : c;
                    }
                    Px(j, col) = value;
                    --due;
                }
        });
    }

private:
    // The first throw ends the reading, so the order of checks in the bodies decides which error
    // is expected.
    template <typename F> TDecoded Run(F&& Body) {
        try {
            Body();
        } catch (const std::string& e) {
            return TDecoded{e, {}};
        }
        return TDecoded{"", out_};
    }

    uint8_t Next() {
        if (p_ >= coded_.size())
            throw std::string("Decode: source buffer overflow");
        return coded_[p_++];
    }
    uint8_t& Px(uint32_t J, uint32_t Col) { return out_[J * stride_ + Col]; }

    // Count pixels at col: Value, or the previous row's when Value is negative.
    void Put(uint32_t J, uint32_t& Col, uint32_t Count, int Value) {
        // Col never exceeds w_, so the subtraction cannot wrap. With width 10 and Col 9, a count
        // of 3 is refused before any of its pixels is written. Callers must rule out a copy in row
        // 0, which has no row above.
        if (Count > w_ - Col)
            throw std::string("Decode: output line overflow");
        for (uint32_t k = 0; k < Count; ++k, ++Col)
            Px(J, Col) = Value < 0 ? Px(J - 1, Col) : static_cast<uint8_t>(Value);
    }

    void LineRow(uint32_t J, bool Raw) {
        uint32_t col = 0;
        // A copy code of 8 or more may cover only part of the row, and then another code follows:
        // at width 10, the bytes 8 6 3 copy eight pixels and fill two with 3.
        while (col < w_) {
            if (p_ >= coded_.size())
                throw std::string("Decode: source buffer overflow");
            const uint8_t code = Raw ? 0 : Next();
            // This comes before operands and lengths are looked at, so code 200 in the first row
            // of a 10-pixel picture is an invalid code, not a line overflow.
            if (J == 0 && (code == 2 || code == 7 || code >= 8))
                throw std::string("Decode: invalid line code");
            if (code == 0) {
                while (col < w_)
                    Px(J, col++) = Next();
            } else if (code == 6) {
                Put(J, col, w_ - col, Next());
            } else if (code == 7) {
                Put(J, col, w_ - col, -1);
            } else if (code >= 8) {
                Put(J, col, code, -1);
            } else {
                while (col < w_)
                    Item(J, col);
                // The XOR waits until the items have filled the row and then covers it from column
                // 0. Copy items still read the finished row above, so the pixels they copied
                // become 0 here.
                if (code == 2)
                    for (uint32_t x = 0; x < w_; ++x)
                        Px(J, x) ^= Px(J - 1, x);
            }
        }
    }

    void Item(uint32_t J, uint32_t& Col) {
        const uint8_t b = Next();
        // With escapes 1 and 2, the bytes 2 1 give one pixel of 2, 2 2 give two, and 2 9 give
        // three of 9. Three pixels of an escape value therefore need the longer E1 3 form.
        if (b == e2_) {
            const uint8_t c = Next();
            if (c == e1_)
                Put(J, Col, 1, e2_);
            else if (c == e2_)
                Put(J, Col, 2, e2_);
            else
                Put(J, Col, 3, c);
        } else if (b == e1_) {
            const uint8_t c = Next();
            if (c < 2) {
                Put(J, Col, c + 1u, e1_);
            } else if (c == 2) {
                // The count is read before the row is checked, so a stream cut here reports a
                // source overflow even in the first row. A count of 0 copies the rest of the row,
                // which may be more than 255 pixels.
                const uint8_t n = Next();
                if (J == 0)
                    throw std::string("Decode: invalid line code");
                Put(J, Col, n == 0 ? w_ - Col : n, -1);
            } else {
                // The value is read before Put checks the length, so a run that is both too long
                // and cut short reports the source overflow.
                Put(J, Col, c, Next());
            }
        } else {
            Put(J, Col, 1, b);
        }
    }

    const Bytes& coded_;
    const uint32_t w_, stride_, rows_;
    const uint8_t e1_, e2_;
    Bytes out_;
    // The read position is never reset, so each object serves one decode.
    size_t p_ = 0;
};

// Writes random items of either coding; mostly well formed for the row they are in.
class TStreamMaker {
public:
    TStreamMaker(std::mt19937& Rng, uint16_t Width, uint8_t E1, uint8_t E2)
        : rng_(Rng), w_(Width), e1_(E1), e2_(E2) {}

    Bytes Lines(uint16_t Rows) {
        Bytes out;
        for (uint32_t j = 0; j < Rows; ++j) {
            uint32_t col = 0;
            while (col < w_) {
                // The first row draws only from 0 to 5, which keeps out the codes that need a row
                // above.
                const int pick = Pick(0, j == 0 ? 5 : 9);
                if (pick == 0) {
                    out.push_back(0);
                    for (; col < w_; ++col)
                        out.push_back(Plain());
                } else if (pick == 1) {
                    out.insert(out.end(), {6, Byte()});
                    col = w_;
                } else if (pick == 6) {
                    out.push_back(7);
                    col = w_;
                } else if (pick == 7 && w_ - col >= 8) {
                    // The code byte is itself the count, so it must not fall below 8; the room
                    // test above guarantees that after the cap.
                    const auto n = static_cast<uint8_t>(
                        std::min<uint32_t>(static_cast<uint32_t>(Pick(8, 255)), w_ - col));
                    out.push_back(n);
                    col += n;
                } else if (pick == 7) {
                    out.push_back(7);
                    col = w_;
                } else {
                    // The XOR code goes first in its row, as a writer puts it.
                    static constexpr uint8_t kRunCodes[] = {1, 3, 4, 5};
                    out.push_back(pick >= 8 && col == 0 ? 2 : kRunCodes[Pick(0, 3)]);
                    while (col < w_)
                        Item(out, col, j > 0);
                }
            }
        }
        return out;
    }

    Bytes Runs(uint16_t Rows) {
        Bytes out;
        for (uint64_t left = uint64_t{w_} * Rows; left > 0;) {
            const int pick = Pick(0, 9);
            uint32_t n = 1;
            if (pick < 3) {
                out.push_back(Plain());
            } else if (pick < 5) {
                n = static_cast<uint32_t>(Pick(0, 1)) + 1;
                out.insert(out.end(), {e1_, static_cast<uint8_t>(n - 1)});
            } else {
                n = static_cast<uint32_t>(Pick(2, pick == 9 ? 255 : 20));
                out.insert(out.end(), {e1_, static_cast<uint8_t>(n), Byte()});
            }
            // The last run may be longer than what is left, so the subtraction is capped to keep
            // the unsigned value from wrapping.
            left -= std::min<uint64_t>(left, n);
        }
        return out;
    }

    int Pick(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng_); }
    uint8_t Byte() { return static_cast<uint8_t>(Pick(0, 255)); }

private:
    uint8_t Plain() {
        // At most two of the 256 values are rejected, so the loop ends.
        for (;;)
            if (const uint8_t b = Byte(); b != e1_ && b != e2_)
                return b;
    }

    void Item(Bytes& Out, uint32_t& Col, bool HasPrev) {
        const uint32_t room = w_ - Col;
        const int pick = Pick(0, 11);
        uint32_t n = 1;
        if (pick < 3) {
            // A stretch of plain pixels, for the eight-at-a-time path.
            n = std::min<uint32_t>(room, static_cast<uint32_t>(Pick(1, 24)));
            for (uint32_t k = 0; k < n; ++k)
                Out.push_back(Plain());
        } else if (pick == 3) {
            n = static_cast<uint32_t>(Pick(1, 2));
            Out.insert(Out.end(), {e2_, n == 1 ? e1_ : e2_});
        } else if (pick == 4) {
            n = 3;
            Out.insert(Out.end(), {e2_, Plain()});
        } else if (pick == 5) {
            n = static_cast<uint32_t>(Pick(1, 2));
            Out.insert(Out.end(), {e1_, static_cast<uint8_t>(n - 1)});
        } else if (pick == 6 && HasPrev) {
            n = Pick(0, 3) == 0 ? room
                                : std::min<uint32_t>(room, static_cast<uint32_t>(Pick(1, 255)));
            // The count is one byte, so a copy of the remaining 300 pixels is written as 0, while
            // one of 200 is written as 200.
            Out.insert(Out.end(), {e1_, 2, static_cast<uint8_t>(n == room && n > 255 ? 0 : n)});
            if (n > 255)
                n = room;
        } else {
            // Runs, mostly fitting the row, at times up to the longest.
            const uint32_t most =
                Pick(0, 99) == 0 ? 255 : std::max<uint32_t>(3, std::min<uint32_t>(room, 255));
            // Three is the shortest run here because E1 followed by 0, 1 or 2 means something
            // else. With room for one or two pixels the run overshoots the row, and the decoders
            // must refuse it.
            n = static_cast<uint32_t>(Pick(3, static_cast<int>(most)));
            Out.insert(Out.end(), {e1_, static_cast<uint8_t>(n), Byte()});
        }
        Col += n;
    }

    std::mt19937& rng_;
    const uint32_t w_;
    const uint8_t e1_, e2_;
};

// Now and then a stream is damaged: a byte changed, or the end cut off.
void Damage(Bytes& Coded, TStreamMaker& Make) {
    const int what = Make.Pick(0, 9);
    if (Coded.empty() || what > 2)
        return;
    // The empty test above keeps this range valid. Cutting at this index always drops at least one
    // byte.
    const auto at = static_cast<size_t>(Make.Pick(0, static_cast<int>(Coded.size()) - 1));
    if (what == 0)
        Coded.resize(at);
    else
        Coded[at] = Make.Byte();
}

TDecoded Fast(const Bytes& Coded, uint16_t Width, uint16_t Rows, uint8_t E1, uint8_t E2,
              int Coding) {
    TKX7ImageSegment segment(nullptr, 0);
    segment.E1 = E1;
    segment.E2 = E2;
    // The coded bytes are followed by guard bytes that would change the result if read.
    Bytes source = Coded;
    source.resize(Coded.size() + kGuard, E1);
    const size_t block = static_cast<size_t>(Rows) * TKX7Image::Stride(Width);
    // Filling the whole block, not just its tail, makes a pixel or pad byte the decoder leaves
    // unwritten differ from the reference.
    Bytes out(block + kGuard, kGuardByte);
    TDecoded result;
    try {
        // The decoder is told the coded length without the guard. Compare has already trimmed the
        // stream to fit 16 bits.
        const auto size = static_cast<uint16_t>(Coded.size());
        if (Coding == 2)
            segment.DecodeRuns(source.data(), out.data(), size, Width, Rows);
        else
            segment.DecodeLines(source.data(), out.data(), size, Width, Rows, Coding == 1);
        result.Out.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(block));
    } catch (const KX7Exception& e) {
        result.Error = e.what();
    }
    // The guard is checked after a refusal too, and a stray write replaces the decoder's own
    // message.
    for (size_t i = block; i < out.size(); ++i)
        if (out[i] != kGuardByte) {
            result.Error = "written past the output block at " + std::to_string(i - block);
            break;
        }
    return result;
}

// Coding 0: line coding, 1: raw rows, 2: segment-level runs.
void Compare(int Coding, uint32_t Seed, int Streams) {
    std::mt19937 rng(Seed);
    int good = 0;
    for (int s = 0; s < Streams; ++s) {
        // This maker only lends its Pick and Byte; its width and escapes reach no stream.
        TStreamMaker pick(rng, 1, 0, 0);
        const auto width =
            static_cast<uint16_t>(pick.Pick(0, 3) == 0 ? pick.Pick(1, 9) : pick.Pick(10, 700));
        const auto rows = static_cast<uint16_t>(pick.Pick(1, 9));
        const uint8_t e1 = pick.Byte();
        uint8_t e2 = pick.Byte();
        // Equal escapes are mostly separated, but some are kept to exercise the refusal. Adding 1
        // to 255 wraps to 0, which still differs.
        if (e2 == e1 && pick.Pick(0, 20) != 0)
            e2 = static_cast<uint8_t>(e1 + 1);
        TStreamMaker make(rng, width, e1, e2);
        Bytes coded;
        if (Coding == 0) {
            coded = make.Lines(rows);
        } else if (Coding == 2) {
            coded = make.Runs(rows);
        } else {
            for (size_t k = 0; k < static_cast<size_t>(width) * rows; ++k)
                coded.push_back(make.Byte());
        }
        Damage(coded, make);
        if (coded.size() > UINT16_MAX)
            coded.resize(UINT16_MAX);
        TReference reference(coded, width, rows, e1, e2);
        const TDecoded want = Coding == 2 ? reference.Runs() : reference.Lines(Coding == 1);
        const TDecoded got = Fast(coded, width, rows, e1, e2, Coding);
        if (want.Error.empty())
            ++good;
        ASSERT_EQ(got.Error, want.Error) << "stream " << s << ", width " << width;
        ASSERT_EQ(got.Out, want.Out) << "stream " << s << ", width " << width;
    }
    // Both good and bad streams were met.
    EXPECT_GT(good, Streams / 3);
    // Raw rows can fail only when cut short, about one stream in ten, so a low stream count could
    // leave this unmet.
    EXPECT_LT(good, Streams);
}

} // namespace

TEST(DecoderReference, LineCodingMatchesThePlainReading) {
    Compare(0, 20261229, 4000);
}

// Streams with equal escapes must decode normally here.
TEST(DecoderReference, RawRowsMatchThePlainReading) {
    Compare(1, 1229, 400);
}

TEST(DecoderReference, SegmentRunsMatchThePlainReading) {
    Compare(2, 2912, 3000);
}
