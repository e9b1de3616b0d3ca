// Records and the scrambled file, as the reader joins and unscrambles them.
// Includes TriviaPack.h, TriviaSource.h (for its error) and the shared trivia format header.
#include "TriviaPack.h"

#include "TriviaSource.h"
#include "app/ObfTextFormat.h"

std::vector<std::string> SplitIntoRecords(const std::string& line) {
    if (line.empty() || line[0] == ObfContinuationMark)
        throw TriviaError("a line may neither be empty nor begin with \"+\"");
    std::vector<std::string> records;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t end = line.size();
        if (end - pos > ObfMaxRecordLength) {
            end = line.rfind(' ', pos + ObfMaxRecordLength);
            if (end == std::string::npos || end <= pos)
                throw TriviaError("a run of more than 253 characters without a space");
        }
        std::string record = line.substr(pos, end - pos);
        if (pos > 0) {
            // the reader drops a continuation of fewer than two characters, and a space
            // that it drops would be lost from the line
            if (record.size() < 2)
                throw TriviaError("two spaces in a row, or a space at the end of a line");
            record[0] = ObfContinuationMark;
        }
        records.push_back(std::move(record));
        pos = end;
    }
    return records;
}

std::vector<uint8_t> PackTriviaFile(const std::vector<std::string>& lines) {
    std::vector<uint8_t> data;
    for (const auto& line : lines)
        for (const auto& r : SplitIntoRecords(line)) {
            data.push_back(static_cast<uint8_t>(r.size()));
            data.insert(data.end(), r.begin(), r.end());
        }
    ObfPadForScrambling(data);
    ObfScramble(data.data(), data.size());
    return data;
}
