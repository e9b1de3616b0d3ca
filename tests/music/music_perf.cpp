// Music costs the saver no frame: while a song plays, the tick's music step allocates nothing
// and changes nothing, and no message reaches the main thread before the song's end; a song's
// start and stop take the main thread a sliver of a tick.
#include <time.h>

#include <cstdlib>

#include "music_testenv.h"
#include "support/CountingNew.h"

namespace {

using MusicPerf = MusicTest;

TEST_F(MusicPerf, APlayingSongAddsNoWorkToATick) {
    AddSong("chime", "chime.mid");
    InitializeMusic();
    MusicInit(Owner, true, nullptr, Folder());
    MusicStart(1);
    TMidiPlayer* p = MidiPlayer;
    ASSERT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
    const UINT device = p->MediaPlayer()->DeviceID();
    const uint32_t timer = SongTimerID;

    const long before = Allocations;
    for (int tick = 0; tick < 1000; ++tick)
        MusicStart(1);
    if (VLS_COUNT_ALLOCATIONS) {
        EXPECT_EQ(Allocations - before, 0);
    }
    EXPECT_EQ(p->MediaPlayer()->DeviceID(), device);
    EXPECT_EQ(SongTimerID, timer);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
    TMessageCount messages;
    messages.Window = p->MediaPlayer()->Handle();
    Application->OnMessage = TMessageEvent(&messages, &TMessageCount::Message);
    Application->ProcessMessages();
    Application->OnMessage = nullptr;
    EXPECT_EQ(messages.Count, 0);
}

double MainThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class MusicPerfSounding : public MusicTest {
protected:
    void SetUp() override { Begin("disk"); }
    // The disk driver has written a loud sample: the synthesizer is there and sounds.
    bool Sounding() {
        for (int16_t s : DiskSamples())
            if (std::abs(s) > 1000)
                return true;
        return false;
    }
};

// The sound font loads once, on a thread of its own: neither the first song start (right
// after the device was found, the font still loading) nor a later one, nor their stops, costs
// the main thread more than a sliver of a tick. Thread time, not wall time: a loaded machine
// cannot make it fail.
TEST_F(MusicPerfSounding, SongStartsAndStopsCostTheMainThreadUnderTenMilliseconds) {
    AddSong("chime", "chime.mid");
    AddSong("drone", "drone.mid");
    TMidiPlayer* p = MakePlayer();
    for (const char16_t* song : {u"chime", u"drone"}) {
        const double before = MainThreadMs();
        p->Play(song, 1);
        const double started = MainThreadMs();
        EXPECT_LT(started - before, 10.0) << ToUtf8(song);
        ASSERT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
        PumpUntil(*H, [&] { return Sounding(); });
        const double playing = MainThreadMs();
        p->Stop();
        EXPECT_LT(MainThreadMs() - playing, 10.0) << ToUtf8(song);
    }
}

} // namespace
