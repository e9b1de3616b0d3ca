// TIniFile: keys of a Windows-style profile file, read and written one at a time.
// Includes Types.h, Exceptions.h and the standard library.
#pragma once

#include <cstdint>

#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

// A write that could not be made; the file stays as it was.
class EIniFileException : public Exception {
    using Exception::Exception;
};

// Every call reads the file anew, and every write rewrites it whole through a temporary file
// in the same folder and a rename, so that the file is either the old one or the new one.
// Sections and keys compare without regard to ASCII case; blanks around names and values
// are trimmed and one pair of surrounding quotes is stripped from a value; the first match
// wins. A write keeps every other line, replaces the key's line, adds a missing key at the
// end of its section and a missing section at the end of the file; a missing file is
// created, a missing folder is not. The text is 8-bit (Windows-1252).
class TIniFile : public TObject {
public:
    explicit TIniFile(String FileName);

    const String& FileName() const { return FileName_; }

    String ReadString(const String& Section, const String& Ident, const String& Default) const;
    // Decimal text, or hexadecimal after "0x" or "$"; anything else gives Default.
    int32_t ReadInteger(const String& Section, const String& Ident, int32_t Default) const;
    // An integer, not 0 meaning true.
    bool ReadBool(const String& Section, const String& Ident, bool Default) const;

    // Raise EIniFileException "Unable to write to <file>" when the file cannot be written.
    void WriteString(const String& Section, const String& Ident, const String& Value);
    void WriteInteger(const String& Section, const String& Ident, int32_t Value);
    void WriteBool(const String& Section, const String& Ident, bool Value);

private:
    String FileName_;
};
