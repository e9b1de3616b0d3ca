// Eight hours of the full saver on the headless backend's virtual clock: pages every 5 s
// through every phase many times, songs one after another, the local clock through midnight
// and the 32-bit tick count wrapping half-way. Nothing the run keeps may grow: damage lists,
// layers, loaded images and their references, windows, the page order, the play list, loaded
// songs; no error box opens; every page and every song comes.
#include "app/scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <set>

#include "music/Music.h"
#include "platform/system/Clock.h"

namespace scenetest {
namespace {

// Songs that play for a few virtual minutes each, so that the song cycle runs through the eight
// hours without a sound device: the end of a song comes from the clock's script, as the audio
// thread would send it.
class TVirtualAudio final : public IAudio {
public:
    explicit TVirtualAudio(THeadlessBackend& H) : FH(H) {}
    static constexpr uint64_t SongMs = 150000;

    bool MidiAvailable() override { return true; }
    AudioSong LoadSong(const std::string& Path) override {
        FLoaded[++FLast] = Path;
        return FLast;
    }
    void FreeSong(AudioSong Song) override {
        if (Song == FPlaying)
            StopSong();
        FLoaded.erase(Song);
    }
    bool PlaySong(AudioSong Song, std::function<void(bool)> OnEnd) override {
        if (FLoaded.count(Song) == 0)
            return false;
        StopSong();
        FPlaying = Song;
        Played.insert(std::filesystem::path(FLoaded[Song]).filename().string());
        ++Plays;
        const uint64_t serial = FSerial;
        FH.At(FH.NowMs() + SongMs, [this, serial, OnEnd] {
            if (serial == FSerial && FPlaying != 0) {
                FPlaying = 0;
                OnEnd(true);
            }
        });
        return true;
    }
    void StopSong() override {
        FPlaying = 0;
        ++FSerial; // an end already scheduled no longer counts
    }
    bool SongPlaying(AudioSong Song) override { return Song != 0 && Song == FPlaying; }
    size_t LoadedCount() const { return FLoaded.size(); }

    std::set<std::string> Played;
    int Plays = 0;

private:
    THeadlessBackend& FH;
    std::map<AudioSong, std::string> FLoaded;
    AudioSong FLast = 0, FPlaying = 0;
    uint64_t FSerial = 0;
};

// What the run holds at one moment, by name: each must stay near what the first hour needed.
struct TFootprint {
    std::map<std::string, int64_t> Counts;

    void Add(const std::string& Name, int64_t N) { Counts[Name] = N; }
    void Surface(const std::string& Name, const TKX7ImageData* S) {
        if (S == nullptr)
            return;
        Add(Name + ".damage", S->Damage.Count);
        Add(Name + ".layers", S->Layers.Count);
        Add(Name + ".hosts", S->Hosts.Count);
    }
    void KeepMax(const TFootprint& Other) {
        for (const auto& [name, n] : Other.Counts)
            Counts[name] = std::max(Counts[name], n);
    }
};

TFootprint Measure(TFormSS& F, const THeadlessBackend& H, const TVirtualAudio& Audio) {
    TFootprint fp;
    fp.Surface("screen", F.gfxaScene->GetImage());
    const std::pair<const char*, THotImage*> handles[] = {
        {"scene", F.imgScene},   {"compose", F.imgCompose},     {"page", F.imgPage},
        {"desk", F.imgDesk},     {"parchment", F.imgParchment}, {"clock", F.imgClock},
        {"lights", F.imgLights}, {"notices", F.imgNotices}};
    for (const auto& [name, h] : handles)
        fp.Surface(name, h != nullptr ? h->Image : nullptr);
    int64_t images = 0, refs = 0;
    for (TVynNode* n = ImageLibrary->Images->Next(nullptr); n != nullptr;
         n = ImageLibrary->Images->Next(n)) {
        ++images;
        refs += static_cast<TImageNode*>(n)->RefCount;
    }
    fp.Add("library.images", images);
    fp.Add("library.references", refs);
    fp.Add("windows", static_cast<int64_t>(H.Windows().size()));
    fp.Add("top-level windows", static_cast<int64_t>(LayerTopLevelWindows().size()));
    fp.Add("form components", F.ComponentCount());
    fp.Add("page order", static_cast<int64_t>(TriviaOrder.size()));
    fp.Add("play list", PlayList != nullptr ? PlayList->Count() : -1);
    fp.Add("loaded songs", static_cast<int64_t>(Audio.LoadedCount()));
    return fp;
}

// Resident memory in KiB, or -1 where a sanitizer's own bookkeeping makes it meaningless.
int64_t ResidentKiB() {
#if defined(__SANITIZE_ADDRESS__)
    return -1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return -1;
#endif
#endif
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return -1;
    return resident * 4;
}

class LongRunTest : public SaverTest {
protected:
    void TearDown() override {
        SaverTest::TearDown();
        H->SetAudio(nullptr);
    }
};

TEST_F(LongRunTest, EightHoursOfPagesAndSongsThroughMidnightAndTheTickCountsWrap) {
    constexpr uint64_t HourMs = 3600 * 1000;
    // The tick count wraps four hours in; the local clock passes midnight half an hour later.
    H->AdvanceMs((uint64_t(1) << 32) - 4 * HourMs - H->NowMs() - 2000);
    H->SetLocalTime(BackendLocalTime{2026, 12, 24, 19, 30, 0, 0, 4});
    // A small screen keeps eight hours of dissolve frames, each stretched to it, to seconds.
    H->SetScreenSize(160, 120);
    auto owned = std::make_unique<TVirtualAudio>(*H);
    TVirtualAudio& audio = *owned;
    H->SetAudio(std::move(owned));
    size_t songs = 0;
    for (const auto& e : std::filesystem::directory_iterator(BuiltData() + "/mid"))
        if (e.path().extension() == ".mid") {
            std::filesystem::copy_file(e.path(), Root + "mid/" + e.path().filename().string());
            ++songs;
        }
    ASSERT_GT(songs, 1u);
    WritePrefs("PlayMusic=1\r\nShowInfoBox=0\r\nIntervalMode=0\r\nReadTimeMode=3\r\n"
               "CustomBaseReadSecs=1\r\nCustomCharReadMSecs=0\r\n");
    TFormSS& f = Start({"/s"});
    ASSERT_TRUE(f.SceneReady);
    Show();
    ASSERT_GT(f.PageCount, 1);
    const uint32_t firstTick = GetTickCount();

    std::map<int, int> phases;       // phase -> samples in it
    std::map<int, int> hours;        // hour on the clock face -> samples
    std::vector<int> positions;      // order position of each page while it is read
    std::vector<uint64_t> pageTimes; // virtual ms of each page's reading
    TFootprint firstHour, later;
    int64_t residentFirst = -1, residentLast = -1;
    uint8_t lastState = 0;
    bool wrapped = false;
    const uint64_t start = H->NowMs();
    while (H->NowMs() - start < 8 * HourMs && !Application->Terminated()) {
        RunFor(250);
        const uint64_t t = H->NowMs() - start;
        ++phases[f.ScenePhase];
        ++hours[f.ClockHour];
        wrapped = wrapped || GetTickCount() < firstTick;
        if (f.PageState == 2 && lastState != 2) {
            positions.push_back(f.PageIndex == 0 ? f.PageCount - 1 : f.PageIndex - 1);
            pageTimes.push_back(t);
        }
        lastState = f.PageState;
        const TFootprint now = Measure(f, *H, audio);
        (t < HourMs ? firstHour : later).KeepMax(now);
        if (t >= HourMs && residentFirst < 0)
            residentFirst = ResidentKiB();
    }
    residentLast = ResidentKiB();
    ASSERT_FALSE(Application->Terminated());
    EXPECT_TRUE(wrapped);

    // Nothing the run holds grew after the first hour. Between two flushes a tick leaves a few
    // more or fewer damage rectangles, as the lights' turns fall; something that grew with
    // the pages or the ticks would be thousands over.
    for (const auto& [name, n] : later.Counts) {
        const int64_t first = firstHour.Counts[name];
        EXPECT_LE(n, first + std::max<int64_t>(2, first / 4)) << name << ", first hour " << first;
    }
    if (residentFirst > 0 && residentLast > 0) {
        EXPECT_LT(residentLast - residentFirst, 8 * 1024) << "KiB resident after hour 1 and 8";
    }

    // No error box: the form's window and the application's are all there are.
    EXPECT_EQ(later.Counts["windows"], firstHour.Counts["windows"]);
    for (const auto& [id, w] : H->Windows())
        EXPECT_NE(w.Caption, u"Vellicort Screen Saver") << "an error box opened";
    EXPECT_FALSE(f.PagesOff || f.AnimationOff || f.MusicOff);

    // Song after song, each of them, again and again.
    EXPECT_EQ(audio.Played.size(), songs);
    EXPECT_GT(audio.Plays, static_cast<int>(8 * HourMs / TVirtualAudio::SongMs) * 9 / 10);

    // A page every cycle, as often after the wrap as before it: 5 s of interval, two dissolves
    // and 1 s of reading.
    ASSERT_GT(pageTimes.size(), 3000u);
    const auto afterWrap = std::count_if(pageTimes.begin(), pageTimes.end(),
                                         [](uint64_t t) { return t > 4 * HourMs; });
    const auto beforeWrap = static_cast<int64_t>(pageTimes.size()) - afterWrap;
    EXPECT_LE(std::abs(afterWrap - beforeWrap), 2) << beforeWrap << " before, " << afterWrap;
    // Every page: the order's positions run through all pages, again and again.
    for (size_t i = 0; i < positions.size(); ++i)
        ASSERT_EQ(positions[i], static_cast<int>(i % f.PageCount)) << "page " << i;
    EXPECT_GT(positions.size(), 10u * f.PageCount);
    std::vector<int32_t> order = TriviaOrder;
    std::sort(order.begin(), order.end());
    std::vector<int32_t> all(f.PageCount);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(order, all);

    // Every phase, many times; the clock showed every hour from 19 to 3 in the morning.
    for (int p = 0; p <= 10; ++p)
        EXPECT_GT(phases[p], 100) << "phase " << p;
    for (int h : {19, 20, 21, 22, 23, 0, 1, 2, 3})
        EXPECT_GT(hours[h], 0) << "hour " << h;
}

} // namespace
} // namespace scenetest
