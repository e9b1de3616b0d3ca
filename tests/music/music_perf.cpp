// Music costs the saver no frame: while a song plays, the tick's music step allocates nothing
// and changes nothing, and no message reaches the main thread before the song's end.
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

} // namespace
