// Byte streams: the abstract TStream, TFileStream over a POSIX file and TMemoryStream.
// Includes only Types.h and the standard library.
#pragma once

#include <vector>

#include "platform/system/Types.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Open modes: one access mode or'ed with one share mode, or fmCreate alone. Sharing is not
// enforced on Linux: every open file may be opened again by others.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFF00; // creates the file, or empties an existing one

class TStream : public TObject {
public:
    // Reads or writes up to Count bytes; answers how many were moved (0 at the end).
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    // Moves the position; answers the new one.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
    virtual int64_t GetSize();
    virtual void SetSize(int64_t NewSize) = 0;

    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
    // Exactly Count bytes or EReadError / EWriteError.
    void ReadBuffer(void* Buffer, int32_t Count);
    void WriteBuffer(const void* Buffer, int32_t Count);
    // Copies Count bytes from Source's position (all of Source from its start when Count is 0).
    int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TFileStream : public TStream {
public:
    // Raises EFOpenError (EFCreateError with fmCreate) when the file cannot be opened or the
    // name gives no regular file (a folder, a pipe, a device); the open never waits.
    TFileStream(const String& FileName, uint16_t Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override;
    // Cuts or extends the file; EWriteError on failure.
    void SetSize(int64_t NewSize) override;
    const String& FileName() const { return fileName_; }

private:
    String fileName_;
    int fd_ = -1;
};

class TMemoryStream : public TStream {
public:
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t NewSize) override;

    uint8_t* Memory() { return data_.data(); }
    void Clear();
    // Replaces the content with all of the file (read-only, sharing everything); position 0.
    // EFOpenError when it cannot be opened, EReadError when it cannot be read.
    void LoadFromFile(const String& FileName);
    void LoadFromStream(TStream& Stream);

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};
