// The trivia file reader: block scrambling, records, the joining of lines, and the faults a
// damaged file may hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ObfText.h"
#include "platform/system/Text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small trivia files byte by byte and checks how they are read back. Records writes each
// text behind a one-byte length, Plain keeps the result from counting as scrambled, and the
// fixture's Write and Lines take it through a real file and the loader. The format tests work on
// bytes in memory, where the file size alone decides the block count and whether scrambling
// applies. The remaining tests cover how records join into lines and what comes of damaged, empty
// or missing files.
Bytes Records(const std::vector<std::string>& records) {
    Bytes out;
    for (const auto& r : records) {
        out.push_back(static_cast<uint8_t>(r.size()));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Stored plain: a trailing empty record (which the reader drops) keeps the size from
// splitting into equal blocks.
Bytes Plain(Bytes data) {
    // One byte is enough: the four bytes of the record "abc" would split into four blocks, while
    // five do not.
    if (ObfIsScrambled(data.size()))
        data.push_back(0);
    return data;
}

std::vector<AnsiString> Read(TObfText& text, int count) {
    std::vector<AnsiString> out(static_cast<size_t>(count));
    // The count is the caller's, so a test can read on past the last record and see what comes
    // back.
    for (auto& s : out)
        text.ReadString(s);
    return out;
}

class ObfTextFile : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path); }

    String Write(const Bytes& data) {
        // The process id and test name keep runs in parallel apart. A second Write in one test
        // replaces the first file.
        path = std::filesystem::path(::testing::TempDir()) /
               (std::string("obftext_") + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat");
        // The temporary stream closes at the end of the statement, so the data is on disk before
        // the reader opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
        return FromUtf8(path.string());
    }
    std::vector<String> Lines(const Bytes& data) {
        auto list = TObfText::LoadLines(Write(data));
        std::vector<String> out;
        for (int32_t i = 0; i < list->Count(); ++i)
            out.push_back(list->Strings(i));
        return out;
    }

    std::filesystem::path path;
};

} // namespace

TEST(ObfTextFormat, BlockCountIsTheSmallestWithinTheMaximumBlockSize) {
    // The sizes sit around the limit of 16384 bytes a block. With four blocks, 65539 / 4 rounds
    // down to 16384 and still fits, while 65540 / 4 is 16385 and needs a fifth; 81925 likewise
    // moves from five to six.
    for (size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{65539}, size_t{65540},
                        size_t{81925}, size_t{200000}}) {
        const size_t n = ObfBlockCount(size);
        EXPECT_GE(n, ObfMinBlockCount) << size;
        EXPECT_LE(size / n, ObfMaxBlockSize) << size;
        // One block fewer would be too large, which proves the count is the smallest. At the
        // minimum count there is nothing smaller to try.
        if (n > ObfMinBlockCount) {
            EXPECT_GT(size / (n - 1), ObfMaxBlockSize) << size;
        }
    }
    EXPECT_EQ(ObfBlockCount(65536), 4u);
    EXPECT_EQ(ObfBlockCount(65540), 5u);
}

TEST(ObfTextFormat, UnscrambleFoldsTheBlocksAsTheReaderDefinesIt) {
    // Four blocks of one byte: B3 ^= B0, then B2 ^= B3, B1 ^= B2, B0 ^= B1.
    Bytes data{1, 2, 4, 8};
    ObfUnscramble(data.data(), data.size());
    // Each step uses the block just changed: 8^1 = 9, 4^9 = 13, 2^13 = 15, 1^15 = 14.
    EXPECT_EQ(data, (Bytes{14, 15, 13, 9}));
}

TEST(ObfTextFormat, ScrambleIsUndoneByUnscrambleForEverySize) {
    // Each size divides evenly by its own block count: four blocks up to 65536, five for 65540 and
    // seven for 114688.
    for (size_t size :
         {size_t{4}, size_t{12}, size_t{400}, size_t{65536}, size_t{65540}, size_t{114688}}) {
        ASSERT_TRUE(ObfIsScrambled(size)) << size;
        Bytes plain(size);
        for (size_t i = 0; i < size; ++i)
            plain[i] = static_cast<uint8_t>(i * 37 + i / 251);
        Bytes data = plain;
        ObfScramble(data.data(), data.size());
        // Without this, a pair of functions that did nothing would pass.
        EXPECT_NE(data, plain) << size;
        ObfUnscramble(data.data(), data.size());
        EXPECT_EQ(data, plain) << size;
    }
}

TEST(ObfTextFormat, SizesThatDoNotSplitEvenlyStayPlain) {
    Bytes data{1, 2, 3, 4, 5};
    ObfScramble(data.data(), data.size());
    ObfUnscramble(data.data(), data.size());
    EXPECT_EQ(data, (Bytes{1, 2, 3, 4, 5}));
    Bytes padded = Records({"abc"});
    ObfPadForScrambling(padded);
    EXPECT_TRUE(ObfIsScrambled(padded.size()));
    // The length byte and three letters already make four, so padding adds nothing.
    EXPECT_EQ(padded.size(), 4u);
}

TEST_F(ObfTextFile, RecordsJoinIntoLinesInPlainAndScrambledFiles) {
    Bytes data = Records({"Header0", "Text part one", "+more text", "+", "", "Header1"});
    const std::vector<String> want{u"Header0", u"Text part one more text", u"Header1"};
    // These records take 44 bytes, which four blocks divide evenly, so one more byte is needed for
    // the plain case.
    if (ObfIsScrambled(data.size()))
        data.push_back(0);
    ASSERT_FALSE(ObfIsScrambled(data.size()));
    EXPECT_EQ(Lines(data), want);

    // The same records are padded and scrambled, and must give the same lines as before.
    ObfPadForScrambling(data);
    ObfScramble(data.data(), data.size());
    EXPECT_EQ(Lines(data), want);
}

TEST_F(ObfTextFile, TheFirstRecordAlwaysStartsALine) {
    // A leading plus is kept when there is no line to continue; on later records it turns into the
    // joining space.
    EXPECT_EQ(Lines(Plain(Records({"+abc", "+def", "x"}))),
              (std::vector<String>{u"+abc def", u"x"}));
    // An empty first record still opens a line, so the continuation after it begins with the
    // space.
    EXPECT_EQ(Lines(Plain(Records({"", "+def", "x"}))), (std::vector<String>{u" def", u"x"}));
    EXPECT_EQ(Lines(Plain(Records({"", "x"}))), (std::vector<String>{u"", u"x"}));
}

TEST_F(ObfTextFile, EightBitTextIsWindows1252) {
    // 8A and 9A are letters in Windows-1252 but control codes in Latin-1, so they tell the two
    // apart.
    EXPECT_EQ(Lines(Plain(Records({"Caf\xE9 \x8A\x9A"}))),
              (std::vector<String>{u"Caf\u00E9 \u0160\u0161"}));
}

TEST_F(ObfTextFile, AMissingFileReadsAsEmpty) {
    // An empty file is written here; the file that does not exist follows.
    EXPECT_TRUE(Lines({}).empty());
    auto list = TObfText::LoadLines(u"/nonexistent/folder/quizinfo.dat");
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(ObfTextFile, AReservedLengthByteStaysUnreadAndEndsTheText) {
    Bytes data = Records({"one", "two"});
    data.push_back(255);
    const Bytes tail = Records({"three"});
    data.insert(data.end(), tail.begin(), tail.end());
    data = Plain(data);

    TObfText text(Write(data));
    // The reader stops in front of the 255 and gives empty strings from then on, so "three" is not
    // reached.
    EXPECT_EQ(Read(text, 4), (std::vector<AnsiString>{"one", "two", "", ""}))
        << "the reserved byte is never passed";
    // The position never gets to the end of the data, so a loop waiting only for EndOfText would
    // not finish; LoadLines has to stop at the reserved byte too.
    EXPECT_FALSE(text.EndOfText());
    EXPECT_EQ(Lines(data), (std::vector<String>{u"one", u"two"}));
}

TEST_F(ObfTextFile, ARecordCutShortGivesTheBytesThatRemain) {
    Bytes data = Records({"ok"});
    // The length byte promises 20 bytes but two follow. The file is 6 bytes long, which does not
    // split into four blocks.
    data.insert(data.end(), {20, 'a', 'b'});
    ASSERT_FALSE(ObfIsScrambled(data.size()));
    TObfText text(Write(data));
    EXPECT_EQ(Read(text, 2), (std::vector<AnsiString>{"ok", "ab"}));
    EXPECT_TRUE(text.EndOfText());
    EXPECT_EQ(Read(text, 1), std::vector<AnsiString>{""});
}
