// The text of one profile file as TMemIniFile holds it, and the reading and storing of it.
// For IniFiles*.cpp only. Includes Types.h and the standard library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/Types.h"

// What tells one state of a file from another: the same file, unchanged, has the same stamp.
struct TFileStamp {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};

// The largest profile file read; a larger one is no profile file.
constexpr size_t MaxProfileFileSize = size_t{1} << 20;

struct TProfileText {
    enum class TState {
        Missing,   // no file: it reads as empty and a write creates it
        Read,      // read whole
        Unreadable // it exists but could not be read: nothing may replace it
    };
    std::vector<String> Lines;
    TState State = TState::Missing;
    TFileStamp Stamp;      // the file as it was read or last written
    bool Modified = false; // a write changed a line since
    bool CrLf = true;      // a new file gets the Windows line break
    bool Utf8 = true;      // a new file is written as UTF-8
    bool Bom = false;      // the UTF-8 file began with a byte order mark
};

// Reads and decodes the file that FileName names (case ignored when no exact match exists).
// Raises EIniFileException naming it when it is larger than MaxProfileFileSize.
TProfileText LoadProfileText(const String& FileName);
// The stamp of the file FileName names now.
TFileStamp CurrentStamp(const String& FileName);
// Replaces the file with Text in one rename (see TMemIniFile::UpdateFile); Text is then the
// file's text as read. Raises EIniFileException naming the file and the reason, the file
// untouched.
void StoreProfileText(const String& FileName, TProfileText& Text);
