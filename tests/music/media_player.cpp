// The media player's notices and failures, and a real song played to its end through
// FluidSynth on SDL's disk driver: sound was written and exactly one notice came.
#include <fstream>
#include <iterator>

#include "music_testenv.h"

namespace {

using MediaPlayerTest = MusicTest;

TEST_F(MediaPlayerTest, EveryNotifiedPlayGivesExactlyOneNotice) {
    AddSong("chime", "chime.mid");
    AddSong("drone", "drone.mid");
    struct {
        const char* what;
        void (*end)(TMediaPlayer&);
        std::vector<TMPNotifyValues> notices;
    } cases[] = {
        {"stopped", [](TMediaPlayer& m) { m.Stop(); }, {nvAborted}},
        {"closed", [](TMediaPlayer& m) { m.Close(); }, {nvAborted}},
        {"opened again",
         [](TMediaPlayer& m) {
             m.FileName = m.FileName.substr(0, m.FileName.rfind(u'/')) + u"/drone.mid";
             m.Open();
         },
         {nvAborted}},
        {"superseded, then closed",
         [](TMediaPlayer& m) {
             m.Notify = true;
             m.Play();
             EXPECT_EQ(m.Mode(), mpPlaying);
             m.Close();
         },
         {nvSuperseded, nvAborted}},
        {"stopped twice",
         [](TMediaPlayer& m) {
             m.Stop();
             m.Stop();
         },
         {nvAborted}},
    };
    for (const auto& c : cases) {
        Log.Entries.clear();
        auto* mp = new TMediaPlayer(Owner);
        mp->SetParent(Owner);
        mp->SetVisible(false);
        mp->OnNotify = TNotifyEvent(&Log, &TNoticeLog::Notice);
        mp->FileName = Folder() + u"chime.mid";
        mp->Wait = true;
        mp->Open();
        EXPECT_EQ(mp->Error(), 0u);
        EXPECT_NE(mp->DeviceID(), 0u);
        mp->Notify = true;
        mp->Play();
        EXPECT_EQ(mp->Mode(), mpPlaying) << c.what;
        c.end(*mp);
        Application->ProcessMessages();
        std::vector<TMPNotifyValues> got;
        for (const auto& e : Log.Entries)
            got.push_back(e.Value);
        EXPECT_EQ(got, c.notices) << c.what;
        mp->Free();
        Application->ProcessMessages();
        EXPECT_EQ(Log.Count(), c.notices.size()) << c.what;
    }
}

TEST_F(MediaPlayerTest, APlayWithoutNotifyGivesNone) {
    AddSong("chime", "chime.mid");
    auto* mp = new TMediaPlayer(Owner);
    mp->SetParent(Owner);
    mp->OnNotify = TNotifyEvent(&Log, &TNoticeLog::Notice);
    mp->FileName = Folder() + u"chime.mid";
    mp->Open();
    mp->Play();
    mp->Stop();
    mp->Close();
    Application->ProcessMessages();
    EXPECT_EQ(Log.Count(), 0u);
}

TEST_F(MediaPlayerTest, FailuresRaiseOrSetTheErrorCodeAsTheCommandHas) {
    TTestFolders::WriteFile(SongDir + "notes.txt", "MThd");
    auto* mp = new TMediaPlayer(Owner);
    mp->SetParent(Owner);
    EXPECT_EQ(mp->Mode(), mpNotReady);
    EXPECT_THROW(mp->Play(), EMCIDeviceError);
    EXPECT_THROW(mp->Stop(), EMCIDeviceError);
    EXPECT_NO_THROW(mp->Close());
    mp->SetTimeFormat(tfMilliseconds);
    EXPECT_NE(mp->Error(), 0u);
    struct {
        const char* name;
        UINT error;
    } cases[] = {{"missing.mid", MCIERR_FILE_NOT_FOUND},
                 {"notes.txt", MCIERR_UNSUPPORTED_FUNCTION}};
    for (const auto& c : cases) {
        mp->FileName = Folder() + FromUtf8(c.name);
        EXPECT_THROW(mp->Open(), EMCIDeviceError) << c.name;
        EXPECT_EQ(mp->Error(), c.error) << c.name;
        EXPECT_EQ(mp->Mode(), mpNotReady) << c.name;
    }
}

class RealSong : public MusicTest {
protected:
    void SetUp() override { Begin("disk"); }
};

TEST_F(RealSong, PlaysToItsEndWithSoundAndOneNoticeThenTheSameSlotStartsAgain) {
    AddSong("chime", "chime.mid");
    TMidiPlayer* p = MakePlayer();
    TMessageCount messages;
    Application->OnMessage = TMessageEvent(&messages, &TMessageCount::Message);
    p->Play(u"chime", 1);
    TMediaPlayer* mp = p->MediaPlayer();
    ASSERT_EQ(mp->Mode(), mpPlaying);
    messages.Window = mp->Handle();
    const UINT device = mp->DeviceID();

    PumpNoticesUntil(1);
    Application->ProcessMessages();
    ASSERT_EQ(Log.Count(), 1u);
    EXPECT_EQ(Log.Entries[0].Value, nvSuccessful);
    EXPECT_EQ(Log.Entries[0].Current, 1);
    // The whole song cost the main thread that one message.
    EXPECT_EQ(messages.Count, 1);
    // The device stays open, stopped, at the end.
    EXPECT_EQ(mp->Mode(), mpStopped);
    EXPECT_EQ(mp->Tag, 1);

    // What the disk driver wrote: signed 16-bit samples, loud somewhere, not all zero.
    int peak = 0;
    size_t sounding = 0;
    for (int16_t v : DiskSamples()) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        sounding += std::abs(static_cast<int>(v)) > 300;
    }
    EXPECT_GT(peak, 3000);
    // At 44.1 kHz in stereo, more than 30 s of the song's minute is audible.
    EXPECT_GT(sounding, 44100u * 2 * 30);

    // Asking for the same slot after its end opens the song again and plays it from the start.
    p->Play(u"chime", 1);
    EXPECT_NE(mp->DeviceID(), device);
    EXPECT_EQ(mp->Mode(), mpPlaying);
    p->Stop();
    Application->ProcessMessages();
    EXPECT_EQ(Log.Count(), 2u);
    Application->OnMessage = nullptr;
}

TEST_F(RealSong, ASongTheDecoderRefusesEndsAtOnceWithAFailureNoticeAndNoSound) {
    // It starts as a Standard MIDI File does, so the media player opens it and plays it.
    TTestFolders::WriteFile(SongDir + "refused.mid", "MThd" + std::string(4000, 'x'));
    TMidiPlayer* p = MakePlayer();
    p->Play(u"refused", 1);
    ASSERT_NE(p->MediaPlayer()->Mode(), mpNotReady);
    PumpNoticesUntil(1);
    Application->ProcessMessages();
    ASSERT_EQ(Log.Count(), 1u);
    EXPECT_EQ(Log.Entries[0].Value, nvFailure);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpStopped);
    // Silence, but for the synthesizer's dither in the one buffer it rendered.
    for (int16_t s : DiskSamples())
        ASSERT_LE(std::abs(s), 1);
}

TEST_F(RealSong, ASongInItsRiffWrappingPlaysToItsEnd) {
    std::ifstream bare(std::string(VLS_TEST_SONG_DIR) + "/chime.mid", std::ios::binary);
    const std::string smf((std::istreambuf_iterator<char>(bare)), std::istreambuf_iterator<char>());
    auto le32 = [](size_t n) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        return b;
    };
    // A chunk before the song's, and a song of odd length padded to an even one.
    const std::string info = "LIST" + le32(4) + "INFO";
    const std::string body =
        "RMID" + info + "data" + le32(smf.size()) + smf + std::string(smf.size() % 2, '\0');
    TTestFolders::WriteFile(SongDir + "wrapped.mid", "RIFF" + le32(body.size()) + body);
    TMidiPlayer* p = MakePlayer();
    p->Play(u"wrapped", 1);
    ASSERT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
    PumpNoticesUntil(1);
    ASSERT_EQ(Log.Count(), 1u);
    EXPECT_EQ(Log.Entries[0].Value, nvSuccessful);
}

} // namespace
