// Opening and reading files the way every reader and writer of the layer must: never blocking
// in open on a named pipe or a device, and only when the name gives a regular file. For the
// system level's own files only. Includes only the standard library and sys/stat.h.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

// The Error of a name that gives something other than a regular file or a folder.
constexpr int NotRegularFile = -1;

// Opens Path with Flags (O_CLOEXEC added) when it names a regular file, or with O_CREAT a new
// one made with Mode (less the umask). Nothing that is not a regular file is ever opened for
// long, and the open never waits for a pipe's other end. Answers the descriptor, or -1 with
// Error set: an errno value, EISDIR for a folder, NotRegularFile for anything else. St, when
// given, receives the file's status as the descriptor has it.
int OpenRegularFile(const std::string& Path, int Flags, mode_t Mode, int& Error,
                    struct stat* St = nullptr);

// The text of an Error of OpenRegularFile (the system's text of an errno value).
std::string FileErrorText(int Error);

enum class TReadOutcome {
    Missing,  // no such file
    Read,     // Bytes hold all of it
    Failed,   // it could not be opened or read, or is no regular file
    TooLarge, // it holds more than Limit bytes
};

// Reads all of the regular file Path, refusing one of more than Limit bytes before reading
// it. Stamp, when given, receives the file's status as the descriptor read it.
TReadOutcome ReadRegularFile(const std::string& Path, size_t Limit, std::string& Bytes,
                             struct stat* Stamp = nullptr);
