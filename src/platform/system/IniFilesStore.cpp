// Reading a profile file with its encoding and line breaks, and replacing it atomically
// with its mode and owner kept. Includes IniFilesText.h, Files.h, Text.h and POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system/Files.h"
#include "platform/system/IniFilesText.h"
#include "platform/system/Text.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

enum class TReadResult { Missing, Read, Failed };

TReadResult ReadWhole(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TReadResult::Missing : TReadResult::Failed;
    bytes.clear();
    char buf[8192];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<size_t>(n));
    close(fd);
    return n == 0 ? TReadResult::Read : TReadResult::Failed;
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

// The file a rename must replace: the target of a symbolic link rather than the link.
std::string ResolvedTarget(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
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
bool TakeOwner(int fd, bool exists, const struct stat& old, const std::string& folder) {
    struct stat want = old;
    if (!exists) {
        if (geteuid() != 0 || stat(folder.c_str(), &want) != 0)
            return true;
    }
    struct stat now {};
    if (fstat(fd, &now) != 0)
        return false;
    if (now.st_uid == want.st_uid && now.st_gid == want.st_gid)
        return true;
    return fchown(fd, want.st_uid, want.st_gid) == 0;
}

// After the rename the folder entry is what makes the new file the file.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

TProfileText LoadProfileText(const String& FileName) {
    TProfileText text;
    std::string bytes;
    switch (ReadWhole(NativeFileName(FileName), bytes)) {
    case TReadResult::Missing:
        return text;
    case TReadResult::Failed:
        text.State = TProfileText::TState::Unreadable;
        return text;
    case TReadResult::Read:
        text.State = TProfileText::TState::Read;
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

bool StoreProfileText(const String& FileName, const TProfileText& Text) {
    if (Text.State == TProfileText::TState::Unreadable)
        return false;
    const std::string target = ResolvedTarget(NativeFileName(FileName));
    const std::string folder = FolderOf(target);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    // A read-only file stays read-only: its owner said so, whatever the folder allows.
    if (exists && ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0))
        return false;
    std::string temp = target + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The owner before the mode: a change of owner clears the set-id bits.
    bool ok = WriteAll(fd, Encoded(Text)) && TakeOwner(fd, exists, st, folder) &&
              fchmod(fd, exists ? (st.st_mode & 07777) : 0644) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0) {
        SyncFolder(folder);
        return true;
    }
    unlink(temp.c_str());
    return false;
}
