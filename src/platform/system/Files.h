// File system queries in the system's terms: existence, attributes, directory listing and the
// case-insensitive name matching of the original file system. Includes only Types.h and the
// standard library; streams over files are in Streams.h.
#pragma once

#include <memory>
#include <string>

#include "platform/system/Types.h"

// Attribute bits as the system reports them.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;
// The answer of a failed attribute query.
constexpr int32_t faInvalid = -1;

// The native (UTF-8) path for FileName. When that does not exist, each component that does
// not exist as its UTF-8 bytes but does as its Windows-1252 bytes (a name read from Windows-1252
// text) is taken as those. When the last component still does not exist with exactly that
// case, the one entry of its folder that matches it without regard to ASCII case takes its
// place (the first in name order if several do); otherwise the name stays as given.
std::string NativeFileName(const String& FileName);
// Splits a native path at its last "/" into folder (with the "/", "" for none) and name.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// True for an existing file that is not a folder.
bool FileExists(const String& FileName);
bool DirectoryExists(const String& Directory);

// The attributes of a file or folder, or faInvalid when it cannot be queried. The read-only
// bit comes from the mode bits (nobody may write), not from access(), so that it means the
// same when the program runs as root. Names starting with "." carry faHidden.
int32_t FileGetAttr(const String& FileName);
// True when the file carries the read-only attribute or its attributes cannot be read.
bool FileIsReadOnly(const String& FileName);

// Opens the file, cuts it back to Size bytes when its size differs, closes it again. Any
// failure raises EInOutError.
void TruncateFile(const String& FileName, int64_t Size);

// Makes the folder Dir and every missing folder above it, each private to the user (mode
// 0700); the folders that exist stay as they are. True when Dir is a folder at the end.
bool ForceDirectories(const String& Dir);

// One listing in progress: FindFirst fills it with the first match, FindNext with the next.
struct TSearchRec {
    String Name; // the entry's name, without its folder
    int64_t Size = 0;
    int32_t Attr = 0;
    std::shared_ptr<struct TSearchState> State; // the rest of the listing
};

// Lists the plain files of a folder whose names match the wildcard pattern ("*" and "?") of
// Path's last component, without regard to ASCII case. Folders, other special files and names
// starting with "." are never listed, whatever Attr asks for; the order is by name. Answers 0
// when a match was found, else a non-zero error code (2: no file found, 3: no such folder).
int32_t FindFirst(const String& Path, int32_t Attr, TSearchRec& F);
int32_t FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

// Pattern matching of FindFirst: "*" any run, "?" any one character, ASCII case ignored.
bool MatchesMask(std::u16string_view Name, std::u16string_view Mask);
