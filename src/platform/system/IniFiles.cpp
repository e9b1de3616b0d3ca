// The profile-file reader and writer behind TIniFile, with the atomic rewrite.
// Includes IniFiles.h, SysUtils.h, Text.h and POSIX.
#include "platform/system/IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"

namespace {

struct TProfileText {
    std::vector<String> Lines;
    bool CrLf = true; // a new file gets the Windows line break
};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

String Trim(const String& s) {
    size_t first = 0, last = s.size();
    while (first < last && IsBlank(s[first]))
        ++first;
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

bool SameText(const String& a, const String& b) {
    return UpperCase(a) == UpperCase(b);
}

// The section name of a header line, or nullopt when the line is not one.
std::optional<String> SectionOf(const String& line) {
    String t = Trim(line);
    if (t.empty() || t[0] != u'[')
        return std::nullopt;
    size_t close = t.find(u']');
    if (close == String::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// Splits a key line into its trimmed name and raw value; false for comments and other lines.
bool SplitKey(const String& line, String& name, String& value) {
    String t = Trim(line);
    if (t.empty() || t[0] == u';')
        return false;
    size_t eq = t.find(u'=');
    if (eq == String::npos)
        return false;
    name = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return !name.empty();
}

String Unquoted(const String& value) {
    if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

std::string Native(const String& path) {
    return ToUtf8(path);
}

bool ReadWhole(const String& path, std::string& bytes) {
    int fd = open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char buf[8192];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<size_t>(n));
    close(fd);
    return n == 0;
}

TProfileText Load(const String& path) {
    TProfileText text;
    std::string bytes;
    if (!ReadWhole(path, bytes))
        return text;
    String all = FromAnsi(bytes);
    bool sawLf = false, sawCrLf = false;
    size_t start = 0;
    while (start < all.size()) {
        size_t lf = all.find(u'\n', start);
        size_t end = lf == String::npos ? all.size() : lf;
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
    return text;
}

// The range [first, last) of the lines of Section's body (the first section of that name),
// or nullopt when the file has no such section.
std::optional<std::pair<size_t, size_t>> FindSection(const TProfileText& text,
                                                     const String& section) {
    for (size_t i = 0; i < text.Lines.size(); ++i) {
        std::optional<String> name = SectionOf(text.Lines[i]);
        if (!name || !SameText(*name, section))
            continue;
        size_t last = i + 1;
        while (last < text.Lines.size() && !SectionOf(text.Lines[last]))
            ++last;
        return std::make_pair(i + 1, last);
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const TProfileText& text, std::pair<size_t, size_t> body,
                              const String& ident) {
    String name, value;
    for (size_t i = body.first; i < body.second; ++i)
        if (SplitKey(text.Lines[i], name, value) && SameText(name, ident))
            return i;
    return std::nullopt;
}

// The file a rename must replace: the target of a symbolic link rather than the link.
std::string ResolvedTarget(const String& fileName) {
    std::string path = Native(fileName);
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the text beside the target and renames it over the target; false on any failure,
// the target then untouched.
bool Store(const String& fileName, const TProfileText& text) {
    std::string target = ResolvedTarget(fileName);
    struct stat st {};
    bool exists = stat(target.c_str(), &st) == 0;
    // A read-only file stays read-only: its owner said so, whatever the folder allows.
    if (exists && ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0))
        return false;
    String all;
    for (const String& line : text.Lines)
        all += line + (text.CrLf ? u"\r\n" : u"\n");
    std::string bytes = ToAnsi(all);
    std::string temp = target + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes) && fchmod(fd, exists ? (st.st_mode & 07777) : 0644) == 0 &&
              fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

} // namespace

TIniFile::TIniFile(String FileName) : FileName_(std::move(FileName)) {}

String TIniFile::ReadString(const String& Section, const String& Ident,
                            const String& Default) const {
    TProfileText text = Load(FileName_);
    auto body = FindSection(text, Section);
    if (!body)
        return Default;
    auto line = FindKey(text, *body, Ident);
    if (!line)
        return Default;
    String name, value;
    SplitKey(text.Lines[*line], name, value);
    return Unquoted(value);
}

int32_t TIniFile::ReadInteger(const String& Section, const String& Ident, int32_t Default) const {
    return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

bool TIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    TProfileText text = Load(FileName_);
    String line = Ident + u"=" + Value;
    auto body = FindSection(text, Section);
    if (!body) {
        text.Lines.push_back(u"[" + Section + u"]");
        text.Lines.push_back(line);
    } else if (auto at = FindKey(text, *body, Ident)) {
        text.Lines[*at] = line;
    } else {
        // After the section's last line that is not blank, so that spacing before the next
        // section stays where it was.
        size_t insert = body->second;
        while (insert > body->first && Trim(text.Lines[insert - 1]).empty())
            --insert;
        text.Lines.insert(text.Lines.begin() + static_cast<std::ptrdiff_t>(insert), line);
    }
    if (!Store(FileName_, text))
        throw EIniFileException(u"Unable to write to " + FileName_);
}

void TIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    WriteString(Section, Ident, Value ? u"1" : u"0");
}
