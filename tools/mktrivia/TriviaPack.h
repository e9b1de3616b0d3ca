// Packing the file's lines into records and the records into the scrambled data file.
// Includes only the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A line as records of at most 254 bytes: a long line is split at spaces, each space after a
// split written as the "+" that opens the continuation record. Fails with TriviaError when the
// line is empty, begins with "+" (it would join the line before) or holds a run of more than
// 253 characters without a space.
std::vector<std::string> SplitIntoRecords(const std::string& line);

// The whole data file: every line's records, padded with empty records so that the size splits
// into equal blocks, then scrambled.
std::vector<uint8_t> PackTriviaFile(const std::vector<std::string>& lines);
