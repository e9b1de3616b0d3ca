// File queries over POSIX: name resolution with the case fallback, attributes, truncation,
// folder making and the directory listing. Includes Files.h, Text.h, Exceptions.h,
// RegularFiles.h and POSIX headers.
#include "platform/system/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/system/Exceptions.h"
#include "platform/system/RegularFiles.h"
#include "platform/system/StringList.h"
#include "platform/system/Text.h"

namespace {

// Only A to Z change, so accented and other non-ASCII letters compare exactly.
char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// Works on UTF-8 bytes. The casts to unsigned char keep bytes of multi-byte characters at 0x80 to
// 0xFF, outside A to Z, so they must match exactly.
bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(static_cast<unsigned char>(a[i])) !=
            LowerAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Names of a folder's entries, sorted; "." and ".." left out. Empty when it cannot be read.
std::vector<std::string> ReadFolder(const std::string& folder) {
    std::vector<std::string> names;
    // SplitPath answers "" for a bare name, which means the current folder here.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* e = readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    closedir(dir);
    // readdir has no defined order; sorting by bytes makes NativeFileName's pick among several
    // matches repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Follows symbolic links, so a dangling link counts as missing. On failure errno is left set for
// the caller; NativeFileName reads it.
bool StatPath(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

// The native path of FileName where each part that does not exist as its UTF-8 bytes is taken
// as its Windows-1252 bytes when those name an entry: a part read from Windows-1252 text (an
// INI file that is not UTF-8, naming a folder in Latin-1) names the entry of its 8-bit bytes,
// while a part read from a folder listing keeps its own.
std::string WithEightBitParts(std::u16string_view FileName) {
    std::string path;
    struct stat st;
    for (size_t start = 0; start <= FileName.size();) {
        const size_t slash = std::min(FileName.find(u'/', start), FileName.size());
        const std::u16string_view part = FileName.substr(start, slash - start);
        std::string bytes = ToUtf8(part);
        const std::string ansi = ToAnsi(part);
        // Where "?" stands for a character the code page lacks, the 8-bit bytes name nothing.
        if (ansi != bytes &&
            std::count(ansi.begin(), ansi.end(), '?') ==
                std::count(part.begin(), part.end(), u'?') &&
            !StatPath(path + bytes, st) && StatPath(path + ansi, st))
            bytes = ansi;
        path += bytes;
        if (slash < FileName.size())
            path += '/';
        start = slash + 1;
    }
    return path;
}

} // namespace

// Outside the unnamed namespace because Files.h names this type in TSearchRec. Copies of a
// TSearchRec share one state, so FindNext on one copy also moves the others on.
struct TSearchState {
    std::string Folder;
    std::vector<std::string> Names; // the matching plain files, in listing order
    size_t Next = 0;
};

// Splits a native path at its last "/" into folder (with the "/", "" for none) and name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    // "a/B.txt" gives "a/" and "B.txt"; "a/" gives "a/" and an empty name. Since the folder keeps
    // its "/", folder + name is the path again.
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NativeFileName(const String& FileName) {
    std::string path = ToUtf8(FileName);
    struct stat st;
    if (path.empty() || StatPath(path, st) || errno != ENOENT)
        return path;
    path = WithEightBitParts(FileName);
    if (StatPath(path, st))
        return path;
    std::string folder, name;
    SplitPath(path, folder, name);
    if (name.empty())
        return path;
    for (const std::string& entry : ReadFolder(folder))
        if (EqualAsciiNoCase(entry, name))
            return folder + entry;
    return path;
}

// Devices, pipes and sockets count as files here; FindFirst lists regular files only.
bool FileExists(const String& FileName) {
    struct stat st;
    return StatPath(NativeFileName(FileName), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& Directory) {
    struct stat st;
    return StatPath(NativeFileName(Directory), st) && S_ISDIR(st.st_mode);
}

int32_t FileGetAttr(const String& FileName) {
    const std::string path = NativeFileName(FileName);
    struct stat st;
    if (!StatPath(path, st))
        return faInvalid;
    // A regular file "a.txt" with mode 0444 gives faReadOnly | faArchive, 0x21; a folder ".x" with
    // mode 0755 gives faHidden | faDirectory, 0x12.
    int32_t attr = 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= faReadOnly;
    // The name comes from the resolved path, so the hidden bit follows the entry on disk.
    std::string folder, name;
    SplitPath(path, folder, name);
    if (!name.empty() && name[0] == '.')
        attr |= faHidden;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else if (S_ISREG(st.st_mode))
        attr |= faArchive;
    else
        attr |= faSysFile;
    return attr;
}

bool FileIsReadOnly(const String& FileName) {
    const int32_t attr = FileGetAttr(FileName);
    return attr == faInvalid || (attr & faReadOnly) != 0;
}

void TruncateFile(const String& FileName, int64_t Size) {
    if (Size < 0)
        throw EInOutError(u"I/O error " + FromUtf8(std::to_string(EINVAL)));
    int err = 0;
    struct stat st;
    const int fd = OpenRegularFile(NativeFileName(FileName), O_RDWR, 0, err, &st);
    if (fd < 0)
        throw EInOutError(u"I/O error " +
                          FromUtf8(std::to_string(err == NotRegularFile ? EINVAL : err)));
    if (st.st_size != Size && ftruncate(fd, Size) != 0)
        err = errno;
    ::close(fd);
    if (err != 0)
        throw EInOutError(u"I/O error " + FromUtf8(std::to_string(err)));
}

bool ForceDirectories(const String& Dir) {
    const std::string path = ToUtf8(Dir);
    if (path.empty())
        return false;
    // Each folder from the top down; one that is there already is left as it is.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos || end + 1 >= path.size())
            break;
    }
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

// "abcbd" against "a*bd": "a" matches, "*" is noted with starN 1, "b" matches, then "c" fails
// against "d". The star takes one more character and the mask restarts behind it, until "bd"
// matches at index 3. "*.*" has no special meaning, so a name without a dot does not match it. "?"
// takes one UTF-16 unit.
bool MatchesMask(std::u16string_view Name, std::u16string_view Mask) {
    // Greedy matching with one back-track point: the last "*" seen.
    size_t n = 0, m = 0, starM = std::u16string_view::npos, starN = 0;
    while (n < Name.size()) {
        if (m < Mask.size() && (Mask[m] == u'?' || LowerAscii(Mask[m]) == LowerAscii(Name[n]))) {
            ++n;
            ++m;
        } else if (m < Mask.size() && Mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM != std::u16string_view::npos) {
            // Only the latest star needs retrying: whatever an earlier one could take in addition,
            // the later one can take too.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; only stars, which may stand for nothing, can still be left over.
    while (m < Mask.size() && Mask[m] == u'*')
        ++m;
    return m == Mask.size();
}

namespace {

// Fills F from the state's next name; answers 18 (no more files) at the end.
int32_t FillNext(TSearchRec& F) {
    TSearchState& s = *F.State;
    while (s.Next < s.Names.size()) {
        // Next moves on before the checks, so a skipped entry is not tried again.
        const std::string& name = s.Names[s.Next++];
        struct stat st;
        if (!StatPath(s.Folder + name, st) || !S_ISREG(st.st_mode))
            continue; // gone or changed since the listing was read
        F.Name = FromUtf8(name);
        F.Size = st.st_size;
        F.Attr = FileGetAttr(FromUtf8(s.Folder + name));
        return 0;
    }
    return 18;
}

} // namespace

// Every failure leaves F without a state, so a following FindNext answers 18. A Path ending in "/"
// has an empty mask, which matches no name, and gives 2.
int32_t FindFirst(const String& Path, int32_t Attr, TSearchRec& F) {
    (void)Attr; // hidden, system and folder entries are never listed
    FindClose(F);
    std::string folder, mask;
    SplitPath(ToUtf8(Path), folder, mask);
    struct stat st;
    if (!StatPath(folder.empty() ? "." : folder, st) || !S_ISDIR(st.st_mode))
        return 3;
    auto state = std::make_shared<TSearchState>();
    state->Folder = folder;
    const String mask16 = FromUtf8(mask);
    for (std::string& name : ReadFolder(folder))
        if (name[0] != '.' && MatchesMask(FromUtf8(name), mask16))
            state->Names.push_back(std::move(name));
    // The order of the original file system: by name, ASCII case ignored.
    std::stable_sort(state->Names.begin(), state->Names.end(),
                     [](const std::string& a, const std::string& b) {
                         // Names that compare equal stay in ReadFolder's byte order because the
                         // sort is stable.
                         return CompareTextAscii(FromUtf8(a), FromUtf8(b)) < 0;
                     });
    F.State = std::move(state);
    if (FillNext(F) != 0) {
        FindClose(F);
        return 2;
    }
    return 0;
}

int32_t FindNext(TSearchRec& F) {
    if (!F.State)
        return 18;
    return FillNext(F);
}

void FindClose(TSearchRec& F) {
    F.State.reset();
}
