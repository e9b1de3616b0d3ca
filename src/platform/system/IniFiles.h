// Profile files: TMemIniFile reads a Windows-style INI file once, changes it in memory and
// writes it back whole; TIniFile reads and writes one key at a time over it.
// Includes Types.h, Exceptions.h and the standard library.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

// A write that could not be made; the file stays as it was.
class EIniFileException : public Exception {
    using Exception::Exception;
};

// The rules both share. Sections and keys compare without regard to ASCII case; blanks
// around names and values are trimmed and one pair of surrounding quotes is stripped from a
// value; the first match wins. A write keeps every other line, replaces the key's line, adds
// a missing key at the end of its section and a missing section at the end of the file. The
// file is found as every other file is, its name's case ignored when no exact match exists.
// Text that is valid UTF-8 is read as UTF-8, other text as Windows-1252, and a rewrite keeps
// the encoding (and line breaks) the file had; a new file is UTF-8 with Windows line breaks.
class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(String FileName) : FileName_(std::move(FileName)) {}

    const String& FileName() const { return FileName_; }

    virtual String ReadString(const String& Section, const String& Ident,
                              const String& Default) const = 0;
    // Decimal text, or hexadecimal after "0x" or "$"; anything else gives Default.
    int32_t ReadInteger(const String& Section, const String& Ident, int32_t Default) const;
    // An integer, not 0 meaning true.
    bool ReadBool(const String& Section, const String& Ident, bool Default) const;

    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    void WriteInteger(const String& Section, const String& Ident, int32_t Value);
    void WriteBool(const String& Section, const String& Ident, bool Value);

protected:
    String FileName_;
};

struct TProfileText;

// The file as read at construction; writes change only the copy until UpdateFile.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(String FileName);
    ~TMemIniFile() override;

    String ReadString(const String& Section, const String& Ident,
                      const String& Default) const override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;

    // Replaces the file with the copy in one step: a temporary file in the same folder,
    // synced, renamed over the file (the target of a symbolic link), then the folder synced;
    // the file keeps its mode and owner, and a new file in a folder of another user
    // belongs to that user. A missing file is created, a missing folder is not. Raises
    // EIniFileException "Unable to write to <file>", the file left as it was, when the file
    // existed but could not be read (its keys would be lost), is read-only, or cannot be
    // replaced.
    void UpdateFile();

private:
    std::unique_ptr<TProfileText> Text_;
};

// Every call reads the file anew, and every write is one UpdateFile of TMemIniFile.
class TIniFile : public TCustomIniFile {
public:
    using TCustomIniFile::TCustomIniFile;

    String ReadString(const String& Section, const String& Ident,
                      const String& Default) const override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
};
