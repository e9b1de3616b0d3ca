// The profile-file rules over the lines of one file: finding sections and keys, reading
// values, replacing or adding a key's line. Includes IniFiles.h, IniFilesText.h, SysUtils.h
// and Text.h.
#include "platform/system/IniFiles.h"

#include <optional>

#include "platform/system/IniFilesText.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"

namespace {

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

String ReadValue(const TProfileText& text, const String& section, const String& ident,
                 const String& fallback) {
    auto body = FindSection(text, section);
    if (!body)
        return fallback;
    auto line = FindKey(text, *body, ident);
    if (!line)
        return fallback;
    String name, value;
    SplitKey(text.Lines[*line], name, value);
    return Unquoted(value);
}

// Answers whether the text changed.
bool WriteValue(TProfileText& text, const String& section, const String& ident,
                const String& value) {
    String line = ident + u"=" + value;
    auto body = FindSection(text, section);
    if (!body) {
        text.Lines.push_back(u"[" + section + u"]");
        text.Lines.push_back(line);
    } else if (auto at = FindKey(text, *body, ident)) {
        if (text.Lines[*at] == line)
            return false;
        text.Lines[*at] = line;
    } else {
        // After the section's last line that is not blank, so that spacing before the next
        // section stays where it was.
        size_t insert = body->second;
        while (insert > body->first && Trim(text.Lines[insert - 1]).empty())
            --insert;
        text.Lines.insert(text.Lines.begin() + static_cast<std::ptrdiff_t>(insert), line);
    }
    return true;
}

} // namespace

int32_t TCustomIniFile::ReadInteger(const String& Section, const String& Ident,
                                    int32_t Default) const {
    return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    WriteString(Section, Ident, Value ? u"1" : u"0");
}

TMemIniFile::TMemIniFile(String FileName)
    : TCustomIniFile(std::move(FileName)),
      Text_(std::make_unique<TProfileText>(LoadProfileText(FileName_))) {}

TMemIniFile::~TMemIniFile() = default;

String TMemIniFile::ReadString(const String& Section, const String& Ident,
                               const String& Default) const {
    return ReadValue(*Text_, Section, Ident, Default);
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    if (WriteValue(*Text_, Section, Ident, Value))
        Text_->Modified = true;
}

bool TMemIniFile::FileChanged() const {
    return CurrentStamp(FileName_) != Text_->Stamp;
}

void TMemIniFile::UpdateFile() {
    // The file holds the copy already: writing it again would change nothing in it.
    if (Text_->State == TProfileText::TState::Read && !Text_->Modified && !FileChanged())
        return;
    StoreProfileText(FileName_, *Text_);
}

String TIniFile::ReadString(const String& Section, const String& Ident,
                            const String& Default) const {
    return TMemIniFile(FileName_).ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    TMemIniFile file(FileName_);
    file.WriteString(Section, Ident, Value);
    file.UpdateFile();
}
