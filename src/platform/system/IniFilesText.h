// The text of one profile file as TMemIniFile holds it, and the reading and storing of it.
// For IniFiles*.cpp only. Includes Types.h and the standard library.
#pragma once

#include <vector>

#include "platform/system/Types.h"

struct TProfileText {
    enum class TState {
        Missing,   // no file: it reads as empty and a write creates it
        Read,      // read whole
        Unreadable // it exists but could not be read: nothing may replace it
    };
    std::vector<String> Lines;
    TState State = TState::Missing;
    bool CrLf = true; // a new file gets the Windows line break
    bool Utf8 = true; // a new file is written as UTF-8
    bool Bom = false; // the UTF-8 file began with a byte order mark
};

// Reads and decodes the file that FileName names (case ignored when no exact match exists).
TProfileText LoadProfileText(const String& FileName);
// Replaces the file with Text in one rename (see TMemIniFile::UpdateFile); false on any
// failure, the file then untouched.
bool StoreProfileText(const String& FileName, const TProfileText& Text);
