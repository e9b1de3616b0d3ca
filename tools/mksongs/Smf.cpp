// Standard MIDI File writing from a score and strict reading for the checks.
// Includes Smf.h and the standard library.
#include "Smf.h"

#include <algorithm>
#include <map>

namespace {

// Turns a score into the bytes of a MIDI file, and reads such bytes back into names, counts and a
// playing time. WriteSmf walks the plan once with a running tick and collects events at absolute
// times, one list per track; PutTrack then sorts each list and writes it with relative times.
// ReadSmf steps through the chunks with a Reader and lets ReadTrack decode each track, gathering
// the tempo changes of all tracks in one map that gives the seconds. The writer relies on what the
// score parser checks, such as tempo limits and voices of equal length.
constexpr int RingOutTicks = ScoreTicksPerQuarter; // lets the last bells fade before the end

// Seven bits per byte, highest group first, the top bit set on all but the last byte. The groups
// come out lowest first, so they are buffered and written in reverse: 480 = 3 * 128 + 96 becomes
// 0x83 0x60. Zero still takes one byte.
void PutVlq(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while (value >>= 7)
        bytes[n++] = 0x80 | (value & 0x7F);
    while (n > 0)
        out.push_back(bytes[--n]);
}

// MIDI files store numbers with the high byte first, whatever the machine's own order.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Tick is absolute here; PutTrack turns it into the distance from the event before.
struct Event {
    uint32_t Tick;
    int Order; // at one tick: settings first, then note-offs, then note-ons
    std::vector<uint8_t> Bytes;
};

// data.size() goes out as a variable-length number, so a text may be longer than 127 bytes.
std::vector<uint8_t> Meta(uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b{0xFF, type};
    PutVlq(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> TextMeta(const std::string& text) {
    return Meta(0x03, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> TempoMeta(int quartersPerMinute) {
    // The file holds microseconds per quarter note in three bytes: 100 quarters per minute give
    // 600000, written 09 27 C0. The parser's lowest tempo, 20, gives 3000000, which still fits;
    // zero would divide by zero.
    const uint32_t us = 60000000u / static_cast<uint32_t>(quartersPerMinute);
    return Meta(0x51, {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                       static_cast<uint8_t>(us)});
}

// endTick must not lie before the last event, or the unsigned difference would wrap. The events
// are taken by value because they are sorted here.
void PutTrack(std::vector<uint8_t>& file, std::vector<Event> events, uint32_t endTick) {
    // The sort is stable, so settings at one tick keep the order they were added in, and of two
    // program changes at the same tick the later one holds.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const auto& e : events) {
        PutVlq(body, e.Tick - now);
        now = e.Tick;
        body.insert(body.end(), e.Bytes.begin(), e.Bytes.end());
    }
    PutVlq(body, endTick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The length stands before the data, so the body has to be complete by now, its end-of-track
    // event included.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
}

// Channel index 9 is the percussion channel of General MIDI and is left out: voice 8 plays on 8,
// voice 9 on 10, and voice 14 on 15, the last there is.
int ChannelOf(size_t voice) {
    return voice < 9 ? static_cast<int>(voice) : static_cast<int>(voice) + 1;
}

// A short gap before each note ends, so repeated notes are heard as two.
int ReleaseGap(int ticks) {
    // Both branches meet at 96 ticks, where 96 / 8 = 12. A quarter sounds for 468 of its 480
    // ticks, a note of 60 for 53.
    return ticks >= 96 ? 12 : ticks / 8;
}

} // namespace

std::vector<uint8_t> WriteSmf(const TScore& score) {
    if (score.Voices.size() > 15)
        throw ScoreError(score.Title + ": more voices than MIDI channels");
    const size_t voices = score.Voices.size();
    std::vector<Event> tempo;
    std::vector<std::vector<Event>> tracks(voices);
    tempo.push_back({0, 0, TextMeta(score.Title)});
    // The metre's lower number is stored as an exponent of two: 8 gives 3.
    int log2 = 0;
    while ((1 << log2) < score.MeterBottom)
        ++log2;
    tempo.push_back(
        {0, 0,
         Meta(0x58, {static_cast<uint8_t>(score.MeterTop), static_cast<uint8_t>(log2), 24, 8})});
    tempo.push_back({0, 0, TempoMeta(score.Tempo)});
    for (size_t v = 0; v < voices; ++v) {
        const auto& voice = score.Voices[v];
        const uint8_t ch = static_cast<uint8_t>(ChannelOf(v));
        tracks[v].push_back({0, 0, TextMeta(voice.Name)});
        tracks[v].push_back(
            {0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(voice.Program)}});
        // Controller 7 is the channel volume, the same for all voices; differences in loudness
        // come from the note velocities.
        tracks[v].push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, 100}});
        tracks[v].push_back(
            {0, 0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(voice.Pan)}});
        tracks[v].push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 91, 48}});
    }
    // Start of the current step in absolute ticks. Only a played section moves it, so tempo and
    // program changes land on the first tick of whatever is played next.
    uint32_t now = 0;
    for (const auto& step : score.Plan) {
        switch (step.What) {
        case TScorePlanStep::SetTempo:
            tempo.push_back({now, 0, TempoMeta(step.Tempo)});
            break;
        case TScorePlanStep::SetProgram: {
            const uint8_t ch = static_cast<uint8_t>(ChannelOf(step.Voice));
            tracks[step.Voice].push_back(
                {now, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(step.Program)}});
            break;
        }
        case TScorePlanStep::PlaySection: {
            const auto& section = score.Sections[step.Section];
            // Every voice starts again from now, as they sound together. The parser made each as
            // long as section.Ticks, so all have reached the same tick when now moves on.
            for (size_t v = 0; v < voices; ++v) {
                const uint8_t ch = static_cast<uint8_t>(ChannelOf(v));
                uint32_t at = now;
                for (const auto& note : section.Notes[v]) {
                    // The gap is never larger than the note, so the note-off cannot fall before
                    // the note-on. The next note still starts at the full length, so the gap does
                    // not shift the rhythm.
                    const uint32_t off = at + note.Ticks - ReleaseGap(note.Ticks);
                    for (int key : note.Pitches) {
                        tracks[v].push_back(
                            {at,
                             2,
                             {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key),
                              static_cast<uint8_t>(note.Velocity)}});
                        tracks[v].push_back(
                            {off,
                             1,
                             {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(key), 64}});
                    }
                    at += note.Ticks;
                }
            }
            now += section.Ticks;
            break;
        }
        }
    }
    // All tracks end at the same tick, and the extra quarter counts towards the playing time that
    // ReadSmf reports.
    const uint32_t end = now + RingOutTicks;
    std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
    Put32(file, 6);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(voices + 1));
    Put16(file, ScoreTicksPerQuarter);
    // The tempo track goes first, so voice v is track v + 1; CheckSong counts on that.
    PutTrack(file, std::move(tempo), end);
    for (auto& t : tracks)
        PutTrack(file, std::move(t), end);
    return file;
}

namespace {

// A cursor over the part of d_ from begin to end. It keeps a reference, so the data must outlive
// it. pos_ never passes end_, as each read is checked first.
class Reader {
public:
    Reader(const std::vector<uint8_t>& d, size_t begin, size_t end)
        : d_(d), pos_(begin), end_(end) {}

    bool AtEnd() const { return pos_ >= end_; }
    size_t Pos() const { return pos_; }
    uint8_t Byte() {
        if (pos_ >= end_)
            throw SmfError("event cut short at byte " + std::to_string(pos_));
        return d_[pos_++];
    }
    uint8_t Peek() const {
        if (pos_ >= end_)
            throw SmfError("event cut short at byte " + std::to_string(pos_));
        return d_[pos_];
    }
    uint32_t Be(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | Byte();
        return v;
    }
    uint32_t Vlq() {
        uint32_t v = 0;
        // The format allows four bytes at most, 28 bits, so a missing end mark is caught here
        // instead of running on through the data.
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        throw SmfError("variable-length number longer than 4 bytes at byte " +
                       std::to_string(pos_));
    }
    void Skip(uint32_t n) {
        // Compared with what is left rather than as pos_ + n > end_, so a huge length cannot
        // overflow the sum.
        if (n > end_ - pos_)
            throw SmfError("data runs past its chunk at byte " + std::to_string(pos_));
        pos_ += n;
    }

private:
    const std::vector<uint8_t>& d_;
    size_t pos_;
    size_t end_;
};

// The tempo changes go into the caller's map by absolute tick; a later one at the same tick
// replaces the earlier.
TSmfTrack ReadTrack(const std::vector<uint8_t>& data, size_t begin, size_t end,
                    std::map<uint32_t, uint32_t>& tempos) {
    Reader r(data, begin, end);
    TSmfTrack t;
    uint32_t tick = 0;
    uint8_t running = 0;
    bool ended = false;
    while (!r.AtEnd()) {
        // Tested at the start of the next round, so even a single byte behind the end-of-track
        // event is an error.
        if (ended)
            throw SmfError("events after the end of the track");
        tick += r.Vlq();
        // Only looked at, not taken: without the top bit it is already the first data byte of an
        // event that repeats the last status.
        uint8_t status = r.Peek();
        if (status & 0x80)
            r.Byte();
        else if (running)
            status = running;
        else
            throw SmfError("running status without a status byte");
        if (status == 0xFF) {
            // Meta and system exclusive events end running status, so the next channel event has
            // to bring its own status byte.
            running = 0;
            const uint8_t type = r.Byte();
            const uint32_t len = r.Vlq();
            const size_t at = r.Pos();
            r.Skip(len);
            if (type == 0x2F) {
                if (len != 0)
                    throw SmfError("end-of-track event with data");
                ended = true;
                t.EndTick = tick;
            } else if (type == 0x03 && t.Name.empty()) {
                t.Name.assign(data.begin() + at, data.begin() + at + len);
            } else if (type == 0x51) {
                if (len != 3)
                    throw SmfError("tempo event of the wrong size");
                tempos[tick] = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
            }
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            r.Skip(r.Vlq());
        } else if (status >= 0xF0) {
            throw SmfError("status byte " + std::to_string(status) + " does not belong in a file");
        } else {
            running = status;
            const int kind = status & 0xF0;
            const int channel = status & 0x0F;
            const uint8_t a = r.Byte();
            // Program change and channel pressure carry one data byte, the other channel events
            // two. Reading a second one here would swallow the next event's time.
            const uint8_t b = (kind == 0xC0 || kind == 0xD0) ? 0 : r.Byte();
            if ((a | b) & 0x80)
                throw SmfError("a data byte above 127");
            if (t.Channel < 0)
                t.Channel = channel;
            if (kind == 0x90 && b > 0)
                ++t.NoteOns;
            else if (kind == 0x80 || kind == 0x90)
                ++t.NoteOffs;
            else if (kind == 0xC0 && t.Program < 0)
                t.Program = a;
        }
    }
    if (!ended)
        throw SmfError("a track without an end-of-track event");
    return t;
}

} // namespace

TSmfInfo ReadSmf(const std::vector<uint8_t>& data) {
    Reader r(data, 0, data.size());
    TSmfInfo info;
    // The size comes first, since the comparison copies four bytes. 14 is the 8-byte chunk header
    // plus the 6 bytes of header data.
    if (data.size() < 14 || std::string(data.begin(), data.begin() + 4) != "MThd")
        throw SmfError("no MThd header");
    r.Skip(4);
    if (r.Be(4) != 6)
        throw SmfError("header length is not 6");
    info.Format = static_cast<int>(r.Be(2));
    const uint32_t count = r.Be(2);
    info.Division = static_cast<int>(r.Be(2));
    if (info.Format > 2)
        throw SmfError("unknown format " + std::to_string(info.Format));
    // The top bit marks a division by time code. Zero has to be refused too, as the seconds below
    // are divided by it.
    if (info.Division <= 0 || info.Division >= 0x8000)
        throw SmfError("division is not in ticks per quarter note");
    std::map<uint32_t, uint32_t> tempos;
    while (!r.AtEnd()) {
        if (data.size() - r.Pos() < 8)
            throw SmfError("a chunk header cut short");
        const std::string type(data.begin() + r.Pos(), data.begin() + r.Pos() + 4);
        r.Skip(4);
        const uint32_t len = r.Be(4);
        const size_t begin = r.Pos();
        r.Skip(len);
        // Chunks of other types are stepped over and do not count towards the number of tracks in
        // the header.
        if (type == "MTrk")
            info.Tracks.push_back(ReadTrack(data, begin, begin + len, tempos));
    }
    if (info.Tracks.size() != count)
        throw SmfError("the header promises " + std::to_string(count) + " tracks, the file holds " +
                       std::to_string(info.Tracks.size()));
    uint32_t last = 0;
    for (const auto& t : info.Tracks)
        last = std::max(last, t.EndTick);
    double seconds = 0;
    uint32_t tick = 0;
    uint32_t us = 500000; // the file format's default tempo
    // The map runs in order of ticks, so each round adds the stretch up to the next change at the
    // tempo before it. A change at tick 0 adds nothing and replaces the default. At 600000
    // microseconds, 1920 ticks last 1920 * 0.6 / 480 = 2.4 seconds.
    for (const auto& [at, value] : tempos) {
        // Changes at or after the end affect nothing that is heard, and the last stretch is added
        // after the loop.
        if (at >= last)
            break;
        seconds += double(at - tick) * us / 1e6 / info.Division;
        tick = at;
        us = value;
    }
    seconds += double(last - tick) * us / 1e6 / info.Division;
    info.Seconds = seconds;
    return info;
}
