// The stream classes over POSIX files and memory. Includes Streams.h, Files.h (for the name
// resolution), RegularFiles.h, Exceptions.h, Text.h and POSIX headers.
#include "platform/system/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/RegularFiles.h"
#include "platform/system/Text.h"

// Moves bytes between callers and either a POSIX descriptor or a growable byte vector behind one
// interface. The base class builds exact transfers, copying and this size measurement (to the end
// and back again) on the virtual Read, Write and Seek. Each stream has one position shared by
// reads and writes: the file stream leaves it to the kernel, the memory stream keeps it in
// position_. A short transfer is only a smaller count until ReadBuffer or WriteBuffer turns it
// into an exception.
int64_t TStream::GetSize() {
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// When it raises, the bytes that did arrive are in Buffer and the position has moved past them.
void TStream::ReadBuffer(void* Buffer, int32_t Count) {
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.GetSize();
    }
    // At most 64 KiB are held at a time: 150000 bytes go as 65536, 65536 and 18928. An empty
    // source gives an empty buffer and no pass of the loop.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(Count, 1 << 16)));
    int64_t left = Count;
    while (left > 0) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, buffer.size()));
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

TFileStream::TFileStream(const String& FileName, uint16_t Mode) : fileName_(FileName) {
    const std::string path = NativeFileName(FileName);
    int flags = 0;
    // fmCreate is compared whole and first: its two low bits are 0, so the masks below would take
    // it for fmOpenRead. The masks drop the share bits.
    if (Mode == fmCreate)
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else if ((Mode & 3) == fmOpenWrite)
        flags |= O_WRONLY;
    else if ((Mode & 3) == fmOpenReadWrite)
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;
    // A folder, a pipe or a device is no file here: refused as one that cannot be opened.
    int error = 0;
    fd_ = OpenRegularFile(path, flags, 0666, error);
    if (fd_ < 0) {
        const String reason = FromUtf8(FileErrorText(error));
        if (Mode == fmCreate)
            throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + reason);
        throw EFOpenError(u"Cannot open file \"" + FileName + u"\". " + reason);
    }
}

TFileStream::~TFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

// Moves up to Count bytes with read() or write(), across interruptions and partial transfers;
// answers how many were moved.
template <typename Op, typename Ptr> int32_t Transfer(Op op, int fd, Ptr p, int32_t Count) {
    int32_t done = 0;
    while (done < Count) {
        const ssize_t n = op(fd, p + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file (0) and an error both stop here with what was moved so far, so a caller sees
        // an error as a short count.
        if (n <= 0)
            break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

} // namespace

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
    return Transfer(::read, fd_, static_cast<uint8_t*>(Buffer), Count);
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
    return Transfer(::write, fd_, static_cast<const uint8_t*>(Buffer), Count);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(fd_, Offset, whence);
}

int64_t TFileStream::GetSize() {
    struct stat st;
    // Asking the descriptor leaves the position alone, unlike the inherited version.
    return fstat(fd_, &st) == 0 ? st.st_size : -1;
}

void TFileStream::SetSize(int64_t NewSize) {
    if (NewSize < 0 || ftruncate(fd_, NewSize) != 0)
        throw EWriteError(u"Stream write error");
}

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
    const int64_t size = GetSize();
    // Seek may have put the position past the end; that reads as the end.
    if (Count <= 0 || position_ >= size)
        return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(Count, size - position_));
    std::memcpy(Buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0)
        return 0;
    // Writing past the end fills the gap with zeros: with 4 bytes held and position 10, writing 2
    // makes 12 bytes, 4 to 9 being zero.
    const int64_t end = position_ + Count;
    if (end > GetSize())
        data_.resize(static_cast<size_t>(end));
    std::memcpy(data_.data() + position_, Buffer, static_cast<size_t>(Count));
    position_ = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    // The upper limit is tested by subtraction so that the sum cannot overflow. From 2147483640 an
    // Offset of 10 is refused, as the base exceeds 2147483637. Going past the end is allowed and
    // allocates nothing.
    const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? position_ : GetSize();
    // Like a file, a memory stream refuses a position before its start and keeps its own.
    if ((Offset < 0 && base + Offset < 0) ||
        (Offset > 0 && base > std::numeric_limits<int32_t>::max() - Offset))
        return -1;
    position_ = base + Offset;
    return position_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0 || NewSize > std::numeric_limits<int32_t>::max())
        throw EOutOfMemory(u"Out of memory while expanding memory stream");
    data_.resize(static_cast<size_t>(NewSize));
    // Unlike ftruncate on a file, cutting the data also pulls the position back to the new end.
    position_ = std::min(position_, NewSize);
}

void TMemoryStream::Clear() {
    data_.clear();
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    Stream.SetPosition(0);
    const int64_t size = Stream.GetSize();
    // Raises for a size of -1 or one above the 32-bit limit before the old content is touched,
    // which also keeps the cast below in range. If the read then fails, the old content is already
    // lost.
    SetSize(size);
    position_ = 0;
    if (size > 0)
        Stream.ReadBuffer(data_.data(), static_cast<int32_t>(size));
}
