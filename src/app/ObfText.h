// TObfText: the reader of the trivia data file. It loads the whole file, unscrambles it and
// hands out its length-prefixed records; LoadLines joins them into the file's lines.
// Includes the platform's streams and string list, the base exception and the shared format
// header.
#pragma once

#include <memory>

#include "app/ObfTextFormat.h"
#include "foundation/VynStd.h"
#include "platform/system/Streams.h"
#include "platform/system/StringList.h"

// A file larger than ObfMaxFileSize: refused before anything of it is read.
class EObfTextTooLarge : public VynException {
public:
    using VynException::VynException;
};

class TObfText : public TObject {
public:
    // Loads the file when it exists (a missing file reads as empty); a file that exists but
    // cannot be read, or is no regular file, raises the platform's file error, one larger
    // than ObfMaxFileSize EObfTextTooLarge naming it.
    explicit TObfText(const String& FileName);
    ~TObfText() override;

    // The next record; empty at the end, and at a reserved length byte, which stays unread.
    void ReadString(AnsiString& S);
    // The position is at or past the end of the data.
    bool EndOfText();
    void Unscramble();

    // All lines of a file (UTF-16); the caller owns the list. A reserved length byte, which
    // files never hold, ends the text.
    static std::unique_ptr<TStringList> LoadLines(const String& FileName);

private:
    std::unique_ptr<TMemoryStream> Stream;
};
