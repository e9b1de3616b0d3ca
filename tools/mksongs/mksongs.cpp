// mksongs: reads song scores and writes each as a Standard MIDI File named after the score,
// into the music folder given with -o; a song that fails its checks fails the whole run.
// Usage: mksongs -o <folder> <score>...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "SongCheck.h"

namespace fs = std::filesystem;

// Each score goes through parsing, writing in memory, checking and saving before the next one
// starts. A fault or exception clears ok and the loop moves on, so one run reports the faults of
// several songs and still ends with 1; wrong usage ends with 2. Songs saved before or after a
// failing one stay in the folder. The set of names is the state that the songs share.
int main(int argc, char** argv) {
    fs::path out;
    std::vector<fs::path> scores;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else
            scores.emplace_back(a);
    }
    if (out.empty() || scores.empty()) {
        std::fprintf(stderr, "usage: mksongs -o <folder> <score>...\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    bool ok = true;
    std::set<std::string> names;
    for (const auto& path : scores) {
        const std::string name = path.stem().string();
        try {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                throw ScoreError(path.string() + ": cannot be read");
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            const TScore score = ParseScore(text, path.string());
            const auto file = WriteSmf(score);
            auto faults = CheckSong(name, score, file);
            // The name is taken even when its song has faults. Two scores in different folders
            // with the same stem would write the same target, so the second is refused.
            if (!names.insert(name).second)
                faults.push_back("a second song of the same name");
            if (!faults.empty()) {
                for (const auto& f : faults)
                    std::fprintf(stderr, "mksongs: %s: %s\n", path.string().c_str(), f.c_str());
                ok = false;
                continue;
            }
            const fs::path target = out / (name + ".mid");
            const fs::path temp = out / (name + ".mid.tmp");
            {
                // The inner block closes the stream before the rename, so the buffered bytes are
                // flushed and no open handle holds the file. The target name appears only by that
                // rename.
                std::ofstream o(temp, std::ios::binary | std::ios::trunc);
                o.write(reinterpret_cast<const char*>(file.data()),
                        static_cast<std::streamsize>(file.size()));
                if (!o)
                    throw ScoreError(temp.string() + ": cannot be written");
            }
            fs::rename(temp, target);
            std::printf("mksongs: %s.mid  %s, %.0f s\n", name.c_str(), score.Title.c_str(),
                        ReadSmf(file).Seconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "mksongs: %s\n", e.what());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
