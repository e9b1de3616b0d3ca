// mktrivia: reads the trivia page sources and writes the scrambled data file; a page that fails
// a check fails the whole run and no file is written.
// Usage: mktrivia [-v] -o <quizinfo.dat> <source>...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TriviaLayoutFit.h"
#include "TriviaMake.h"
#include "TriviaPack.h"
#include "app/ObfTextFormat.h"
#include "platform/system/Text.h"

namespace fs = std::filesystem;

// Builds the complete data file in memory before touching the disk: sources are parsed into pages,
// each page becomes a header and a text line, and these pairs gather in page order. Problems from
// the pages collect in one list, so a single run reports them together; an exception ends the work
// early and joins the same list. With an empty list the lines are packed, written to a temporary
// file, read back and compared, and then renamed over the target. The exit code is 0 on success, 1
// for problems and 2 for wrong usage.
int main(int argc, char** argv) {
    fs::path out;
    std::vector<fs::path> sources;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (a == "-v")
            verbose = true;
        else
            sources.emplace_back(a);
    }
    if (out.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: mktrivia [-v] -o <quizinfo.dat> <source>...\n");
        return 2;
    }
    std::vector<std::string> problems;
    std::vector<std::string> lines;
    size_t pages = 0;
    try {
        for (const auto& path : sources) {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                throw TriviaError(path.string() + ": cannot be read");
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (const auto& page : ParseTriviaSource(text, path.filename().string())) {
                ++pages;
                const TTriviaLines made = MakeTriviaLines(page, TextBlockPageFit);
                // A faulty page doesn't stop the loop, and its lines are still added below; a
                // non-empty list keeps them from being packed.
                problems.insert(problems.end(), made.Problems.begin(), made.Problems.end());
                if (verbose) {
                    // The box starts inside out so that the first line replaces all four sides: a
                    // line (40, 50, 200, 70) gives min(640, 40) = 40 on the left and max(0, 200) =
                    // 200 on the right.
                    TRect box{640, 480, 0, 0};
                    for (const TRect& r : made.Fit.Lines)
                        box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                               std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom)};
                    std::printf("%-18s font %d, %2zu lines, text (%d, %d, %d, %d), %zu bytes\n",
                                page.Where.c_str(), page.Layout.FontSet, made.Fit.Lines.size(),
                                box.Left, box.Top, box.Right, box.Bottom, made.Text.size());
                }
                lines.push_back(made.Header);
                lines.push_back(made.Text);
            }
        }
        // Checked after the loop because the limit applies to the sum over all sources, not to one
        // of them.
        if (pages == 0 || pages > ObfMaxPages)
            problems.push_back("the file must hold 1 to 255 pages, not " + std::to_string(pages));
        if (problems.empty()) {
            const auto data = PackTriviaFile(lines);
            fs::create_directories(out.parent_path());
            // The temporary file lies in the target's folder, so an earlier target stays in place
            // until the new data has passed the read-back.
            const fs::path temp = out.string() + ".tmp";
            {
                // The inner block closes the stream, so the bytes have left its buffer before the
                // file is read back.
                std::ofstream o(temp, std::ios::binary | std::ios::trunc);
                o.write(reinterpret_cast<const char*>(data.data()),
                        static_cast<std::streamsize>(data.size()));
                if (!o)
                    throw TriviaError(temp.string() + ": cannot be written");
            }
            const auto back = CheckTriviaRoundTrip(FromUtf8(temp.string()), lines);
            problems.insert(problems.end(), back.begin(), back.end());
            if (problems.empty()) {
                fs::rename(temp, out);
                std::printf("mktrivia: %zu pages, %zu bytes in %s\n", pages, data.size(),
                            out.filename().string().c_str());
            } else {
                fs::remove(temp);
            }
        }
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    for (const auto& p : problems)
        std::fprintf(stderr, "mktrivia: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}
