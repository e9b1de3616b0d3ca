// What a person sees of a run, picture for picture and millisecond for millisecond: the full
// saver on the headless backend for 120 virtual seconds (every phase, the notices, the mouse,
// the dark phase, the pages with their dissolves, an hour change of the clock), scaled and
// unscaled. Every change of the window's picture is hashed with the scene control's image of
// that moment and its virtual time, and the hashes of each stretch of five seconds must equal
// those of the same run drawn the straightforward way, with the whole desk on every frame.
#include "app/scene_fixture.h"

#include <cstring>
#include <map>

#include "display/GraphicArea.h"
#include "imaging/KX7Image.h"

namespace scenetest {
namespace {

struct TPictureRun {
    const char* Name;
    int32_t Width, Height;
    const char* Prefs;
};

// A page every 3 s (15 s while a notice is up), read for 1 s.
#define VLS_QUICK_PAGES                                                                            \
    "IntervalMode=3\r\nCustomIntervalSecs=3\r\nReadTimeMode=3\r\nCustomBaseReadSecs=1\r\n"         \
    "CustomCharReadMSecs=0\r\nShowInfoBox=1\r\nShowMouse=1\r\n"

const TPictureRun Runs[] = {
    {"FullHdScaled", 1920, 1080, VLS_QUICK_PAGES "SizeToScreen=1\r\n"},
    {"XgaScaled", 1024, 768, VLS_QUICK_PAGES "SizeToScreen=1\r\n"},
    {"XgaUnscaled", 1024, 768, VLS_QUICK_PAGES "SizeToScreen=0\r\n"},
    {"VgaUnscaled", 640, 480, VLS_QUICK_PAGES "SizeToScreen=1\r\n"},
};

void PrintTo(const TPictureRun& Run, std::ostream* Out) {
    *Out << Run.Name;
}

constexpr uint64_t RunMs = 120000;
constexpr uint64_t StretchMs = 5000;

// Eight bytes at a time in four lanes; the lanes meet at the end.
uint64_t HashWords(const void* Data, size_t Bytes, uint64_t Seed) {
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    uint64_t lane[4] = {Seed ^ 1, Seed ^ 2, Seed ^ 3, Seed ^ 4};
    const auto* p = static_cast<const unsigned char*>(Data);
    size_t i = 0;
    for (; i + 32 <= Bytes; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * K;
            lane[k] ^= lane[k] >> 29;
        }
    uint64_t h = Bytes * K;
    for (; i < Bytes; ++i)
        h = (h ^ p[i]) * K;
    for (uint64_t l : lane)
        h = (h ^ l) * K;
    return h ^ (h >> 31);
}

uint64_t HashImage(TKX7ImageData* Image) {
    if (Image == nullptr)
        return 0;
    uint64_t h = HashWords(&Image->Width, sizeof Image->Width, Image->Height);
    for (int32_t y = 0; y < Image->Height; ++y) {
        h = HashWords(Image->StartLine(0, y), Image->Width, h);
        Image->UnlockSegment(0, y);
    }
    return h;
}

class ScenePicturesTest : public SaverTest, public ::testing::WithParamInterface<TPictureRun> {
protected:
    // "Name Stretch Changes Hash" for each stretch of the run.
    std::vector<std::string> Record(const TPictureRun& Run, bool WholeDesk) {
        H->SetScreenSize(Run.Width, Run.Height);
        // The hour turns a minute into the run.
        H->SetLocalTime(BackendLocalTime{2026, 12, 14, 14, 59, 0, 0, 1});
        WritePrefs(Run.Prefs);
        // As in a process of its own: the first paint of the process shows nothing.
        FirstPaintDone = false;
        DeskDrawnWhole = WholeDesk;
        TFormSS& f = Start({"/s"});
        EXPECT_TRUE(f.SceneReady);
        Show();
        const uint64_t start = H->NowMs();
        std::vector<uint64_t> chain(RunMs / StretchMs, 0);
        std::vector<int> changes(chain.size(), 0);
        uint64_t last = 0;
        int32_t presents = -1;
        bool darkSeen = false, pageSeen = false;
        std::map<int, bool> phases;
        for (uint64_t at = start + 1; at < start + RunMs; ++at)
            H->At(at, [&, at] {
                const THeadlessBackend::Window* w = H->Find(Window);
                if (w == nullptr || w->PresentCount == presents)
                    return;
                presents = w->PresentCount;
                const uint64_t picture =
                    HashWords(w->Screen.data(), w->Screen.size() * sizeof(uint32_t), w->Width);
                if (picture == last)
                    return;
                last = picture;
                const uint64_t ms = at - start;
                uint64_t& c = chain[ms / StretchMs];
                c = HashWords(&ms, sizeof ms, c);
                c = HashWords(&picture, sizeof picture, c);
                const uint64_t image = HashImage(Screen());
                c = HashWords(&image, sizeof image, c);
                ++changes[ms / StretchMs];
                phases[FormSS->ScenePhase] = true;
                darkSeen = darkSeen || FormSS->ScenePhase == DarkPhase;
                pageSeen = pageSeen || FormSS->PageState != 0;
            });
        RunFor(RunMs);
        EXPECT_EQ(phases.size(), 11u) << "not every phase came";
        EXPECT_TRUE(darkSeen && pageSeen);
        std::vector<std::string> lines;
        for (size_t i = 0; i < chain.size(); ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "%s %zu %d %016llx", Run.Name, i, changes[i],
                          static_cast<unsigned long long>(chain[i]));
            lines.emplace_back(line);
        }
        return lines;
    }
};

TEST_P(ScenePicturesTest, EveryPictureAndItsMomentEqualTheWholeDeskDrawing) {
    const TPictureRun& run = GetParam();
    const std::vector<std::string> whole = Record(run, true);
    // The second run starts as afresh as the first.
    TearDown();
    SetUp();
    const std::vector<std::string> lines = Record(run, false);
    DeskDrawnWhole = false;
    ASSERT_EQ(lines.size(), whole.size());
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], whole[i]) << "the pictures differ from " << i * StretchMs / 1000
                                      << " s on (name, stretch, changes, hash)";
}

INSTANTIATE_TEST_SUITE_P(Runs, ScenePicturesTest, ::testing::ValuesIn(Runs),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace scenetest
