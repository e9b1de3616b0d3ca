// libFuzzer target: the input is the trivia data file. It is read record by record as the
// reader hands records out, and then joined into its lines as the saver loads it.
// With FUZZ_MAKE_SEEDS=<folder> it writes small hand-made trivia files there.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "app/ObfText.h"
#include "platform/system/Text.h"

namespace {

TFuzzScratch scratch("trivia");
const std::filesystem::path file = scratch.Root / "quizinfo.dat";

using Bytes = std::vector<uint8_t>;

Bytes Records(const std::vector<std::string>& records) {
    Bytes out;
    for (const std::string& r : records) {
        out.push_back(static_cast<uint8_t>(r.size()));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

Bytes Scrambled(Bytes data) {
    ObfPadForScrambling(data);
    ObfScramble(data.data(), data.size());
    return data;
}

void MakeSeeds(const std::filesystem::path& Folder) {
    const std::string header = "0102020030128000600120";
    const std::string longest(ObfMaxRecordLength, 'x');
    Bytes page = Records({header, "What is the question?", "+continued on", "The answer."});
    Bytes reserved = Records({header, "text"});
    reserved.push_back(ObfReservedLength);
    reserved.push_back('z');
    Bytes truncated = Records({header, "short"});
    truncated.push_back(40);
    truncated.push_back('a');
    const std::vector<Bytes> seeds = {
        {},
        page,
        Scrambled(page),
        Scrambled(reserved),
        truncated,
        Records({"+leading mark", "", "+", "\x80\x9f\xff text"}),
        Scrambled(Records({header, longest, "+" + longest.substr(1)})),
    };
    for (size_t i = 0; i < seeds.size(); ++i)
        WriteFuzzFile(Folder / ("seed" + std::to_string(i) + ".dat"), seeds[i].data(),
                      seeds[i].size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzSeedsOnRequest(MakeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzFile(file, Data, Size);
    const String name = FromUtf8(file.string());
    {
        TObfText text(name);
        AnsiString record;
        // Every record but one stopped at a reserved length byte takes at least one byte, so
        // the walk ends within Size reads; it stays where the reader stays.
        for (size_t n = 0; !text.EndOfText() && n <= Size; ++n) {
            text.ReadString(record);
            if (record.size() > ObfMaxRecordLength)
                std::abort();
        }
    }
    std::unique_ptr<TStringList> lines = TObfText::LoadLines(name);
    if (static_cast<size_t>(lines->Count()) > Size)
        std::abort();
    volatile size_t chars = 0;
    for (int32_t i = 0; i < lines->Count(); ++i)
        chars = chars + lines->Strings(i).size();
    return 0;
}
