// File and memory streams: open modes and their failures, reads at the edges, seeking and
// sizes, loading a whole file.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/files_tempdir.h"
#include "platform/special_files.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Streams.h"

TEST(FileStream, OpenFailuresRaiseTheOpenError) {
    TempDir d;
    d.MakeFolder("sub");
    EXPECT_THROW(TFileStream(d["missing"], fmOpenRead | fmShareDenyNone), EFOpenError);
    EXPECT_THROW(TFileStream(d["sub"], fmOpenRead | fmShareDenyNone), EFOpenError);
    EXPECT_THROW(TFileStream(d["nofolder/new"], fmCreate), EFCreateError);
    try {
        TFileStream s(d["missing"], fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message().rfind(u"Cannot open file \"" + d["missing"] + u"\". ", 0), 0u);
    }
}

TEST(FileStream, OnlyARegularFileOpensAndNothingElseIsWaitedFor) {
    // A pipe whose writer waits for a reader, a device, a socket, and links to them: each is
    // refused with the message of a file that cannot be opened, before anything is read.
    TempDir d;
    // One feeder for each name that opens the pipe for reading.
    TFifoFeeder pipe(d.Native("pipe"), "KX7 data"), linked(d.Native("linked"), "KX7 data");
    const bool device = MakeNullDevice(d.Native("null"));
    ASSERT_TRUE(MakeSocketFile(d.Native("socket")));
    symlink(d.Native("linked").c_str(), d.Native("to-pipe").c_str());
    symlink("/dev/null", d.Native("to-null").c_str());
    for (const char* name : {"pipe", "to-pipe", "null", "to-null", "socket"}) {
        if (std::string(name) == "null" && !device)
            continue; // only root makes devices; "to-null" still names one
        for (uint16_t mode : {fmOpenReadWrite, uint16_t(fmOpenRead | fmShareDenyNone)}) {
            try {
                TFileStream s(d[name], mode);
                ADD_FAILURE() << name << " opened";
            } catch (const EFOpenError& e) {
                EXPECT_EQ(e.Message(), u"Cannot open file \"" + d[name] + u"\". Not a regular file")
                    << name;
            }
        }
    }
    EXPECT_THROW(TFileStream(d["to-pipe"], fmCreate), EFCreateError);
    EXPECT_EQ(KindAt(d.Native("pipe")), S_IFIFO);
}

TEST(FileStream, ReadsSeeksAndSizes) {
    TempDir d;
    d.Write("f", "0123456789");
    TFileStream s(d["f"], fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(s.GetSize(), 10);
    EXPECT_EQ(s.GetPosition(), 0);
    char buf[16] = {};
    EXPECT_EQ(s.Seek(6, soBeginning), 6);
    EXPECT_EQ(s.Read(buf, 16), 4); // a short read answers what arrived
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_EQ(s.Seek(-3, soEnd), 7);
    EXPECT_EQ(s.Seek(-2, soCurrent), 5);
    s.SetPosition(8);
    EXPECT_THROW(s.ReadBuffer(buf, 3), EReadError);
    s.SetPosition(1);
    s.ReadBuffer(buf, 2);
    EXPECT_EQ(std::string(buf, 2), "12");
    s.ReadBuffer(buf, 0); // nothing asked, nothing missing
    // A read-only stream refuses writes.
    EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
}

TEST(FileStream, ReadWriteAndCreate) {
    TempDir d;
    {
        TFileStream s(d["new"], fmCreate);
        s.WriteBuffer("abcdef", 6);
        EXPECT_EQ(s.GetSize(), 6);
    }
    {
        TFileStream s(d["new"], fmOpenReadWrite);
        s.SetPosition(2);
        s.WriteBuffer("XY", 2);
        s.SetSize(5);
        EXPECT_EQ(s.GetSize(), 5);
    }
    EXPECT_EQ(d.ReadAll("new"), "abXYe");
    TFileStream again(d["new"], fmCreate); // creating an existing file empties it
    EXPECT_EQ(again.GetSize(), 0);
}

TEST(MemoryStream, LoadsAWholeFile) {
    TempDir d;
    d.Write("quizinfo.dat", std::string("\x03"
                                        "abc\xff",
                                        5));
    TMemoryStream m;
    m.WriteBuffer("old content", 11);
    m.LoadFromFile(d["quizinfo.dat"]);
    EXPECT_EQ(m.GetSize(), 5);
    EXPECT_EQ(m.GetPosition(), 0);
    EXPECT_EQ(std::memcmp(m.Memory(),
                          "\x03"
                          "abc\xff",
                          5),
              0);
    d.Write("empty", "");
    m.LoadFromFile(d["empty"]);
    EXPECT_EQ(m.GetSize(), 0);
    EXPECT_THROW(m.LoadFromFile(d["missing"]), EFOpenError);
}

TEST(MemoryStream, EdgesOfReadWriteAndSeek) {
    TMemoryStream m;
    char buf[8] = {};
    EXPECT_EQ(m.Read(buf, 4), 0);
    m.WriteBuffer("1234", 4);
    EXPECT_EQ(m.Seek(-1, soCurrent), 3);
    EXPECT_EQ(m.Read(buf, 8), 1);
    // A position before the start is refused and the old one kept.
    EXPECT_EQ(m.Seek(-5, soEnd), -1);
    EXPECT_EQ(m.GetPosition(), 4);
    // Past the end: reads give nothing, a write fills the gap with zeros.
    EXPECT_EQ(m.Seek(6, soBeginning), 6);
    EXPECT_EQ(m.Read(buf, 1), 0);
    m.WriteBuffer("z", 1);
    EXPECT_EQ(m.GetSize(), 7);
    EXPECT_EQ(std::memcmp(m.Memory(), "1234\0\0z", 7), 0);
    m.SetSize(2);
    EXPECT_EQ(m.GetPosition(), 2);
    EXPECT_THROW(m.ReadBuffer(buf, 1), EReadError);
    m.Clear();
    EXPECT_EQ(m.GetSize(), 0);
    EXPECT_EQ(m.GetPosition(), 0);
}
