// Profile files: TMemIniFile reads a Windows-style INI file once, changes it in memory and
// writes it back whole; TIniFile reads and writes one key at a time over it.
// Includes Types.h, Exceptions.h and the standard library.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

// A write that could not be made, the file left as it was; or a file too large to be one.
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

// The file as read at construction; writes change only the copy until UpdateFile. A file
// larger than 1 MiB is no profile file: the construction raises EIniFileException naming it.
// A name that gives no regular file (a folder, a pipe, a device) reads as a file that cannot
// be read, and is never waited for.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(String FileName);
    ~TMemIniFile() override;

    String ReadString(const String& Section, const String& Ident,
                      const String& Default) const override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;

    // Replaces the file with the copy in one step: a temporary file "<file>.saving-<process
    // id>" in the same folder, synced, renamed over the file, then the folder synced. Only a
    // regular file is replaced; a symbolic link to one stays, and the file it names is
    // rewritten. A replacement keeps the mode and owner of the file; a new file gets the mode
    // the umask gives, and in a folder of another user belongs to that user. A missing file
    // is created, a missing folder is not. Temporary files of earlier saves of the file whose
    // process has ended are removed. Nothing is written when the copy is unchanged and the
    // file is still the one it was read from. Raises EIniFileException "Unable to write to
    // <file>: <reason>", the file left as it was and no temporary file left behind, when the
    // file existed but could not be read (its keys would be lost), is read-only, is no
    // regular file, or cannot be replaced.
    void UpdateFile();
    // The file is no longer the one the copy was read from or last written to: another
    // writer replaced or changed it, or it appeared or went.
    bool FileChanged() const;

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
