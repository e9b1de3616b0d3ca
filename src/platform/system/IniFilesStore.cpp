// Reading a profile file with its encoding and line breaks, and replacing it atomically
// with its mode and owner kept. Includes IniFiles.h, IniFilesText.h, Files.h,
// RegularFiles.h, Text.h and POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/system/Files.h"
#include "platform/system/IniFiles.h"
#include "platform/system/IniFilesText.h"
#include "platform/system/RegularFiles.h"
#include "platform/system/Text.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// The temporary file of a save is "<file><TempMark><process id>" beside the file.
constexpr std::string_view TempMark = ".saving-";

TFileStamp StampOf(const struct stat& st) {
    TFileStamp s;
    s.Exists = true;
    s.Device = st.st_dev;
    s.Inode = st.st_ino;
    s.Size = st.st_size;
    s.ModifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    s.ChangedNs = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

void SplitLines(const String& all, TProfileText& text) {
    bool sawLf = false, sawCrLf = false;
    size_t start = 0;
    while (start < all.size()) {
        const size_t lf = all.find(u'\n', start);
        const size_t end = lf == String::npos ? all.size() : lf;
        if (lf != String::npos)
            sawLf = true;
        size_t stop = end;
        if (stop > start && all[stop - 1] == u'\r') {
            --stop;
            sawCrLf = true;
        }
        text.Lines.push_back(all.substr(start, stop - start));
        start = end + 1;
    }
    if (sawLf && !sawCrLf)
        text.CrLf = false;
}

// A failed save: the reason is the system's text of an errno value or one of our own.
struct TStoreFailure {
    std::string Reason;
};

[[noreturn]] void Fail(int Error) {
    throw TStoreFailure{FileErrorText(Error)};
}

// The file a rename must replace: the regular file the name gives, through a symbolic link
// when it is one. Exists tells whether there is a file yet; St is its status then.
std::string WriteTarget(const std::string& path, bool& Exists, struct stat& St) {
    Exists = false;
    if (lstat(path.c_str(), &St) != 0) {
        if (errno == ENOENT)
            return path;
        Fail(errno);
    }
    std::string target = path;
    if (S_ISLNK(St.st_mode)) {
        // Renaming over the link would drop it; its target is what the user keeps there.
        char* real = realpath(path.c_str(), nullptr);
        if (!real)
            Fail(errno);
        target = real;
        std::free(real);
        if (stat(target.c_str(), &St) != 0)
            Fail(errno);
    }
    // A rename over a device, pipe or socket would put a file in its place, with its mode.
    if (S_ISDIR(St.st_mode))
        Fail(EISDIR);
    if (!S_ISREG(St.st_mode))
        Fail(NotRegularFile);
    // A read-only file stays read-only: its owner said so, whatever the folder allows.
    if ((St.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)
        Fail(EACCES);
    Exists = true;
    return target;
}

// The process id a temporary file of a save of Name carries, or 0 for any other name.
pid_t TempOwner(std::string_view Entry, const std::string& Name) {
    if (!Entry.starts_with(Name) || !Entry.substr(Name.size()).starts_with(TempMark))
        return 0;
    const std::string_view digits = Entry.substr(Name.size() + TempMark.size());
    if (digits.empty() || digits.size() > 9)
        return 0;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// A save cut short by the end of its process leaves its temporary file; such a file is
// removed once no running process owns it (this process's own id can only be left over from
// an earlier process, since saves here never overlap).
void RemoveLeftovers(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = readdir(dir)) {
        const pid_t pid = TempOwner(e->d_name, name);
        if (pid <= 0 || (pid != getpid() && (kill(pid, 0) == 0 || errno != ESRCH)))
            continue;
        const std::string path = folder + e->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            unlink(path.c_str());
    }
    closedir(dir);
}

// The temporary file of one save, removed again unless it became the file.
class TTempFile {
public:
    TTempFile(std::string Path, mode_t Mode) : Path_(std::move(Path)) {
        Fd_ = open(Path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
        if (Fd_ < 0)
            Fail(errno);
    }
    ~TTempFile() {
        if (Fd_ >= 0)
            close(Fd_);
        if (!Kept_)
            unlink(Path_.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    int Fd() const { return Fd_; }
    void Close() {
        const int fd = Fd_;
        Fd_ = -1;
        if (close(fd) != 0)
            Fail(errno);
    }
    void RenameTo(const std::string& Target) {
        if (rename(Path_.c_str(), Target.c_str()) != 0)
            Fail(errno);
        Kept_ = true;
    }

private:
    std::string Path_;
    int Fd_ = -1;
    bool Kept_ = false;
};

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail(n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
}

std::string Encoded(const TProfileText& text) {
    String all;
    for (const String& line : text.Lines)
        all += line + (text.CrLf ? u"\r\n" : u"\n");
    if (!text.Utf8) {
        // Kept in Windows-1252 only where it reads back as it is: bytes that happen to form
        // UTF-8 would read as other characters, and characters it lacks would be lost. UTF-8
        // always reads back as written.
        std::string ansi = ToAnsi(all);
        if ((IsUtf8(ansi) ? FromUtf8(ansi) : FromAnsi(ansi)) == all)
            return ansi;
        return ToUtf8(all);
    }
    std::string bytes = text.Bom ? std::string(Utf8Bom) : std::string();
    return bytes + ToUtf8(all);
}

// Gives the new file the owner the old one had, or for a new file written as root the
// owner of its folder, so that a run as root leaves no file its user cannot change.
void TakeOwner(int fd, bool exists, const struct stat& old, const std::string& folder) {
    struct stat want = old;
    if (!exists) {
        if (geteuid() != 0 || stat(folder.c_str(), &want) != 0)
            return;
    }
    struct stat now {};
    if (fstat(fd, &now) != 0)
        Fail(errno);
    if ((now.st_uid != want.st_uid || now.st_gid != want.st_gid) &&
        fchown(fd, want.st_uid, want.st_gid) != 0)
        Fail(errno);
}

// After the rename the folder entry is what makes the new file the file.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Replaces the file at path with Text; answers the new file's stamp.
TFileStamp Replace(const std::string& path, const TProfileText& Text) {
    bool exists = false;
    struct stat st {};
    const std::string target = WriteTarget(path, exists, st);
    if (Text.State == TProfileText::TState::Unreadable)
        throw TStoreFailure{"it could not be read, and its other keys would be lost"};
    // Encoded before the temporary file exists, so that nothing can fail between its making
    // and its removal but the writing itself.
    const std::string bytes = Encoded(Text);
    std::string folder, name;
    SplitPath(target, folder, name);
    // Ending in "/", the folder names itself and prefixes the names in it.
    if (folder.empty())
        folder = "./";
    RemoveLeftovers(folder, name);
    // A new file gets what the user's umask allows; a replacement the mode of the old one.
    TTempFile temp(folder + name + std::string(TempMark) + std::to_string(getpid()),
                   exists ? 0600 : 0666);
    WriteAll(temp.Fd(), bytes);
    // The owner before the mode: a change of owner clears the set-id bits.
    TakeOwner(temp.Fd(), exists, st, folder);
    if (exists && fchmod(temp.Fd(), st.st_mode & 07777) != 0)
        Fail(errno);
    if (fsync(temp.Fd()) != 0)
        Fail(errno);
    temp.Close();
    temp.RenameTo(target);
    SyncFolder(folder);
    struct stat now {};
    return stat(target.c_str(), &now) == 0 ? StampOf(now) : TFileStamp{};
}

// Saves of this process never overlap, so a temporary file of its own id is always left over.
std::mutex& SaveLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

TProfileText LoadProfileText(const String& FileName) {
    TProfileText text;
    std::string bytes;
    struct stat st {};
    switch (ReadRegularFile(NativeFileName(FileName), MaxProfileFileSize, bytes, &st)) {
    case TReadOutcome::Missing:
        return text;
    case TReadOutcome::Failed:
        text.State = TProfileText::TState::Unreadable;
        return text;
    case TReadOutcome::TooLarge:
        throw EIniFileException(FileName + u": larger than " +
                                FromUtf8(std::to_string(MaxProfileFileSize >> 20)) +
                                u" MiB, not a profile file");
    case TReadOutcome::Read:
        text.State = TProfileText::TState::Read;
        text.Stamp = StampOf(st);
        break;
    }
    std::string_view view = bytes;
    text.Utf8 = IsUtf8(view);
    text.Bom = text.Utf8 && view.starts_with(Utf8Bom);
    if (text.Bom)
        view.remove_prefix(Utf8Bom.size());
    SplitLines(text.Utf8 ? FromUtf8(view) : FromAnsi(view), text);
    return text;
}

TFileStamp CurrentStamp(const String& FileName) {
    struct stat st {};
    return stat(NativeFileName(FileName).c_str(), &st) == 0 ? StampOf(st) : TFileStamp{};
}

void StoreProfileText(const String& FileName, TProfileText& Text) {
    try {
        std::lock_guard<std::mutex> guard(SaveLock());
        Text.Stamp = Replace(NativeFileName(FileName), Text);
    } catch (const TStoreFailure& failure) {
        throw EIniFileException(u"Unable to write to " + FileName + u": " +
                                FromUtf8(failure.Reason));
    }
    Text.State = TProfileText::TState::Read;
    Text.Modified = false;
}
