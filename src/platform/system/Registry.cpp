// The registry file reader behind TRegistry.
// Includes Registry.h, Folders.h, RegularFiles.h and Text.h.
#include "platform/system/Registry.h"

#include <cstdint>
#include <vector>

#include "platform/system/Folders.h"
#include "platform/system/RegularFiles.h"
#include "platform/system/Text.h"

namespace {

// Strips the carriage return as well, so a file with Windows line breaks gives the same lines as
// one without; a string of blanks alone comes back empty.
String TrimBlanks(const String& s) {
    size_t first = s.find_first_not_of(u" \t\r");
    if (first == String::npos)
        return String();
    size_t last = s.find_last_not_of(u" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<String> ReadLines(const String& path) {
    std::vector<String> lines;
    std::string bytes;
    // A name that gives no regular file reads as no file, and is never waited for.
    if (ReadRegularFile(ToUtf8(path), SIZE_MAX, bytes) != TReadOutcome::Read)
        return lines;
    String all = FromUtf8(bytes);
    size_t start = 0;
    // With "<=", text that ends in a line feed yields one last empty line: "a\nb\n" gives "a", "b"
    // and "". OpenKeyReadOnly skips empty lines.
    while (start <= all.size()) {
        size_t lf = all.find(u'\n', start);
        size_t end = lf == String::npos ? all.size() : lf;
        lines.push_back(TrimBlanks(all.substr(start, end - start)));
        if (lf == String::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

// An empty answer marks a root that is not served, and OpenKeyReadOnly refuses it.
String RootName(HKEY root) {
    return root == HKEY_CURRENT_USER ? u"HKEY_CURRENT_USER" : u"";
}

// "dword:" followed by up to eight hexadecimal digits.
bool ParseDword(const String& text, uint32_t& value) {
    const String prefix = u"DWORD:";
    if (text.size() <= prefix.size() || text.size() > prefix.size() + 8 ||
        UpperCase(text.substr(0, prefix.size())) != prefix)
        return false;
    value = 0;
    for (char16_t c : text.substr(prefix.size())) {
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // Eight digits at most got this far, so 32 bits cannot overflow; "dword:1f" gives 1 * 16 +
        // 15 = 31.
        value = value * 16 + digit;
    }
    return true;
}

} // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() {
    CloseKey();
}

String TRegistry::FileName() {
    String config = UserConfigFolder();
    return config.empty() ? String() : config + u"/vlscrsav/user.reg";
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
    // Closed first, so a failed open leaves no key open rather than the previous one.
    CloseKey();
    String root = RootName(RootKey);
    String path = FileName();
    if (root.empty() || path.empty())
        return false;
    // Both sides of the comparison are put in upper case, and backslashes ending Key are dropped,
    // so "Control Panel\Desktop\" finds [HKEY_CURRENT_USER\Control Panel\Desktop].
    String wanted = UpperCase(root + u"\\" + Key);
    while (!wanted.empty() && wanted.back() == u'\\')
        wanted.pop_back();
    bool inKey = false;
    std::map<String, TValue> values;
    for (const String& line : ReadLines(path)) {
        if (!line.empty() && line[0] == u'[' && line.back() == u']') {
            if (inKey)
                break; // first section of that name wins
            inKey = UpperCase(TrimBlanks(line.substr(1, line.size() - 2))) == wanted;
            continue;
        }
        if (!inKey || line.size() < 3 || line[0] != u'"')
            continue;
        size_t close = line.find(u'"', 1);
        // The search starts at the closing quote, so an equals sign inside the name belongs to the
        // name: "a=b"=dword:1 is the value a=b.
        size_t eq = close == String::npos ? String::npos : line.find(u'=', close);
        if (eq == String::npos)
            continue;
        String name = UpperCase(line.substr(1, close - 1));
        // The first of several values with the same name wins.
        if (values.count(name))
            continue;
        String data = TrimBlanks(line.substr(eq + 1));
        TValue value;
        if (ParseDword(data, value.Number))
            value.Type = rdInteger;
        else if (data.size() >= 2 && data[0] == u'"' && data.back() == u'"')
            value.Type = rdString;
        else if (UpperCase(data.substr(0, 4)) == u"HEX:")
            value.Type = rdBinary;
        // Data of no known form is stored too, as rdUnknown: ValueExists finds it, ReadInteger
        // raises. Number counts only for rdInteger.
        values[name] = value;
    }
    if (!inKey)
        return false;
    // A key without values is still open, with an empty map; no map at all means no open key.
    Values_ = std::move(values);
    return true;
}

void TRegistry::CloseKey() {
    Values_.reset();
}

bool TRegistry::ValueExists(const String& Name) const {
    return Values_ && Values_->count(UpperCase(Name)) != 0;
}

// rdUnknown answers three cases alike: no open key, no such value, or data of no known form.
TRegDataType TRegistry::GetDataType(const String& Name) const {
    if (!Values_)
        return rdUnknown;
    auto it = Values_->find(UpperCase(Name));
    return it == Values_->end() ? rdUnknown : it->second.Type;
}

int32_t TRegistry::ReadInteger(const String& Name) const {
    if (GetDataType(Name) != rdInteger)
        throw ERegistryException(u"Invalid data type for '" + Name + u"'");
    // The type check has proved the entry exists, so at() finds it. The bits are taken as signed:
    // dword:ffffffff reads as -1.
    return static_cast<int32_t>(Values_->at(UpperCase(Name)).Number);
}
