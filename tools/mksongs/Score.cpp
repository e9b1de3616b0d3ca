// Parser of the song scores. The format, one directive per line, a word starting with "#"
// beginning a comment to the end of the line:
//   title <text> | tempo <quarters per minute> | meter <top> <bottom>
//   voice <name> <instrument name or GM number 1-128> [vel=<1-127>] [pan=<0-127>]
//   section <name>, then lines "<voice>: <tokens>" (several lines of a voice join)
//   play <section>..., retempo <quarters per minute>, program <voice> <instrument>: the plan
// Tokens: "|" bar line; a note "c4", "f#5", "bb3" or a chord "c4+e4+g4" or a rest "r", each
// followed by a duration (w h q e s x, t for a triplet eighth, dots, "_" joining durations)
// that later notes of the voice keep until the next one (a quarter at first), "~" at the end tying
// into the next note of the same pitches; "!<1-127>" sets the voice's loudness for the notes that
// follow.
#include "Score.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace {

// Each instrument with the sounding range of the real one (MIDI keys, 60 = c4): a synthesiser
// plays any key, but a glockenspiel at c3 or a flute at c2 no longer sounds like itself.
struct Instrument {
    const char* Name;
    int Program; // 1-based, as General MIDI lists them
    int Low, High;
};
// A voice names its instrument exactly as written here. The names use underscores because
// directives are split at white space.
constexpr Instrument Instruments[] = {
    {"piano", 1, 21, 108},         {"celesta", 9, 60, 108},      {"glockenspiel", 10, 79, 108},
    {"music_box", 11, 60, 96},     {"vibraphone", 12, 53, 89},   {"marimba", 13, 45, 96},
    {"tubular_bells", 15, 60, 77}, {"dulcimer", 16, 48, 96},     {"organ", 20, 36, 96},
    {"reed_organ", 21, 41, 89},    {"accordion", 22, 41, 93},    {"nylon_guitar", 25, 40, 83},
    {"violin", 41, 55, 103},       {"viola", 42, 48, 88},        {"cello", 43, 36, 81},
    {"contrabass", 44, 28, 67},    {"pizzicato", 46, 28, 96},    {"harp", 47, 24, 103},
    {"strings", 49, 28, 96},       {"slow_strings", 50, 28, 96}, {"choir", 53, 40, 81},
    {"voice_oohs", 54, 40, 81},    {"trumpet", 57, 54, 86},      {"trombone", 58, 40, 77},
    {"french_horn", 61, 35, 77},   {"brass", 62, 40, 86},        {"oboe", 69, 58, 93},
    {"english_horn", 70, 52, 84},  {"bassoon", 71, 34, 76},      {"clarinet", 72, 50, 94},
    {"piccolo", 73, 74, 108},      {"flute", 74, 60, 96},        {"recorder", 75, 65, 98},
    {"pan_flute", 76, 60, 96},     {"ocarina", 80, 60, 84},      {"tinkle_bell", 113, 72, 108},
};

// Reads the text in one pass, building score_ as it goes. Line sends each line either to
// VoiceLine, which adds notes to the open section, or to a directive, which first closes that
// section. Anything wrong ends the parse through Fail, so a score is returned only after all
// checks have passed.
class Parser {
public:
    Parser(const std::string& source) : source_(source) {}

    TScore Run(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Counted before the line is read, so messages number lines from 1.
            ++line_;
            // "#" opens a comment at the start of a word; inside one it is a sharp
            for (size_t i = 0; i < raw.size(); ++i)
                if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                    // In "f#5 # high" the first "#" follows a letter and stays a sharp; the second
                    // follows a space and cuts the rest.
                    raw.erase(i);
                    break;
                }
            Line(raw);
        }
        Finish();
        // The score is moved out, so a Parser serves for one Run.
        return std::move(score_);
    }

private:
    // Never returns, which is why the lookups below can end in it without a return value. A fault
    // found while closing a section carries the number of the line that closed it, not of the
    // notes at fault.
    [[noreturn]] void Fail(const std::string& message) const {
        throw ScoreError(source_ + ":" + std::to_string(line_) + ": " + message);
    }

    static std::vector<std::string> Words(const std::string& s) {
        std::istringstream in(s);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        return words;
    }

    // Accepts s only when all of it is a number: for "12x" stoi stops after two characters, which
    // is not the full length. Empty or overflowing input makes stoi throw and is reported as bad.
    int Number(const std::string& s, int low, int high, const char* what) const {
        size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(s, &used);
        } catch (const std::exception&) {
            Fail(std::string("bad ") + what + " \"" + s + "\"");
        }
        if (used != s.size() || value < low || value > high)
            Fail(std::string(what) + " \"" + s + "\" must be a number from " + std::to_string(low) +
                 " to " + std::to_string(high));
        return value;
    }

    // Returns the program counted from 0, whichever way it was written: "glockenspiel" and "10"
    // both give 9. Numbers also reach programs that the table does not list.
    int InstrumentProgram(const std::string& s) const {
        if (int p = ProgramByName(s); p >= 0)
            return p;
        if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0])))
            return Number(s, 1, 128, "instrument") - 1;
        Fail("unknown instrument \"" + s + "\"");
    }

    int VoiceIndex(const std::string& name) const {
        for (size_t i = 0; i < score_.Voices.size(); ++i)
            if (score_.Voices[i].Name == name)
                return static_cast<int>(i);
        Fail("unknown voice \"" + name + "\"");
    }

    // Only sections already read can be found, so a play line has to come after the sections it
    // names.
    int SectionIndex(const std::string& name) const {
        for (size_t i = 0; i < score_.Sections.size(); ++i)
            if (score_.Sections[i].Name == name)
                return static_cast<int>(i);
        Fail("unknown section \"" + name + "\"");
    }

    void Line(const std::string& raw) {
        const auto words = Words(raw);
        if (words.empty())
            return;
        const std::string& key = words[0];
        // The colon must touch the name, as in "melody:". Voice lines are handled before
        // CloseSection below, so a section stays open over as many of them as it needs.
        if (key.size() > 1 && key.back() == ':') {
            VoiceLine(key.substr(0, key.size() - 1), raw.substr(raw.find(':') + 1));
            return;
        }
        // Every other directive ends the open section, even one that then turns out to be
        // unreadable.
        CloseSection();
        if (key == "title") {
            // Taken from the raw line to keep the spacing inside the title. A blank title ends up
            // empty, since both erases then clear the string, and Finish rejects it. The "\r" goes
            // too, for texts with Windows line ends.
            score_.Title = raw.substr(raw.find("title") + 5);
            score_.Title.erase(0, score_.Title.find_first_not_of(" \t"));
            score_.Title.erase(score_.Title.find_last_not_of(" \t\r") + 1);
        } else if (key == "tempo" && words.size() == 2) {
            if (!score_.Sections.empty())
                Fail("tempo comes before the sections; use retempo in the plan");
            score_.Tempo = Number(words[1], 20, 300, "tempo");
        } else if (key == "meter" && words.size() == 3) {
            score_.MeterTop = Number(words[1], 1, 16, "metre");
            score_.MeterBottom = Number(words[2], 1, 16, "metre");
            if (score_.MeterBottom != 2 && score_.MeterBottom != 4 && score_.MeterBottom != 8)
                Fail("the metre's lower number must be 2, 4 or 8");
        } else if (key == "voice" && words.size() >= 3) {
            // Each section sizes its note lists by the voices known when it starts; a voice added
            // later would have no list there.
            if (!score_.Sections.empty())
                Fail("voices come before the sections");
            TScoreVoice v;
            v.Name = words[1];
            for (const auto& other : score_.Voices)
                if (other.Name == v.Name)
                    Fail("voice \"" + v.Name + "\" twice");
            v.Program = InstrumentProgram(words[2]);
            for (size_t i = 3; i < words.size(); ++i) {
                // rfind with position 0 tests for a prefix only.
                if (words[i].rfind("vel=", 0) == 0)
                    v.Velocity = Number(words[i].substr(4), 1, 127, "velocity");
                else if (words[i].rfind("pan=", 0) == 0)
                    v.Pan = Number(words[i].substr(4), 0, 127, "pan");
                else
                    Fail("unknown voice setting \"" + words[i] + "\"");
            }
            score_.Voices.push_back(v);
        } else if (key == "section" && words.size() == 2) {
            if (score_.Voices.empty())
                Fail("a section before any voice");
            for (const auto& s : score_.Sections)
                if (s.Name == words[1])
                    Fail("section \"" + words[1] + "\" twice");
            TScoreSection s;
            s.Name = words[1];
            // Notes and bars_ both have one entry per voice in the order of Voices, so a single
            // voice index serves all three.
            s.Notes.resize(score_.Voices.size());
            score_.Sections.push_back(std::move(s));
            // Fresh states mean that nothing carries over from the section before: the duration is
            // a quarter again and the loudness that of the voice.
            bars_.assign(score_.Voices.size(), BarState{});
            open_ = true;
        } else if (key == "end" && words.size() == 1) {
            // closes the open section; nothing else to do
        } else if (key == "play" && words.size() >= 2) {
            // Each name becomes a step of its own, so "play A B A" adds three steps.
            for (size_t i = 1; i < words.size(); ++i) {
                TScorePlanStep step;
                step.What = TScorePlanStep::PlaySection;
                step.Section = SectionIndex(words[i]);
                score_.Plan.push_back(step);
            }
        } else if (key == "retempo" && words.size() == 2) {
            TScorePlanStep step;
            step.What = TScorePlanStep::SetTempo;
            step.Tempo = Number(words[1], 20, 300, "tempo");
            score_.Plan.push_back(step);
        } else if (key == "program" && words.size() == 3) {
            TScorePlanStep step;
            step.What = TScorePlanStep::SetProgram;
            step.Voice = VoiceIndex(words[1]);
            step.Program = InstrumentProgram(words[2]);
            score_.Plan.push_back(step);
        } else {
            Fail("cannot read \"" + raw + "\"");
        }
    }

    // Bar bookkeeping of one voice in the open section: the stretch before the first bar line
    // is a pick-up, the one after the last may be an incomplete closing bar.
    struct BarState {
        // Ticks since the last bar line, or since the start of the section while there has been
        // none.
        int SinceBar = 0;
        int Pickup = 0;
        bool SeenBar = false;
        // -1 means not set yet; VoiceLine then takes the loudness of the voice.
        int Velocity = -1;
        int Duration = ScoreTicksPerQuarter;
        // The last note ended in "~", so the next one must extend it. This outlasts bar lines and
        // the end of a text line.
        bool Tie = false;
    };

    // Reads a duration at pos and leaves pos on the first character that is not part of it. "h_e"
    // gives two quarters plus a half, 2.5 quarters in all. A "_" with nothing after it fails on
    // the next round.
    int ParseDuration(const std::string& s, size_t& pos) const {
        int total = 0;
        for (;;) {
            int base = 0;
            if (pos >= s.size())
                Fail("note \"" + s + "\" lacks a duration");
            switch (s[pos]) {
            case 'w':
                base = 4 * ScoreTicksPerQuarter;
                break;
            case 'h':
                base = 2 * ScoreTicksPerQuarter;
                break;
            case 'q':
                base = ScoreTicksPerQuarter;
                break;
            case 'e':
                base = ScoreTicksPerQuarter / 2;
                break;
            case 's':
                base = ScoreTicksPerQuarter / 4;
                break;
            case 'x':
                base = ScoreTicksPerQuarter / 8;
                break;
            case 't':
                base = ScoreTicksPerQuarter / 3;
                break;
            default:
                Fail("bad duration in \"" + s + "\"");
            }
            ++pos;
            // Each dot adds half of what was added before: "q." is 1.5 quarters and "q.." is 1.75.
            int add = base;
            while (pos < s.size() && s[pos] == '.') {
                add /= 2;
                base += add;
                ++pos;
            }
            total += base;
            if (pos < s.size() && s[pos] == '_') {
                ++pos;
                continue;
            }
            return total;
        }
    }

    // The caller must have checked that s[pos] is a letter from a to g, since it indexes the table
    // directly. For "f#5" the result is 5 + 1 + 12 * 6 = 78, and c4 gives 60.
    int ParsePitch(const std::string& s, size_t& pos) const {
        static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
        int key = steps[s[pos] - 'a'];
        ++pos;
        // The note letter is already consumed here, so in "bb3" the second b is a flat: 11 - 1 +
        // 48 = 58. Several signs add up.
        while (pos < s.size() && (s[pos] == '#' || s[pos] == 'b')) {
            key += s[pos] == '#' ? 1 : -1;
            ++pos;
        }
        if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos])))
            Fail("note \"" + s + "\" lacks its octave");
        // The octave is a single digit. That makes c0 = 12 the lowest key and g9 = 127 the
        // highest; "cb0" and "g#9" fall just outside and fail below.
        key += 12 * (s[pos] - '0' + 1);
        ++pos;
        if (key < 12 || key > 127)
            Fail("note \"" + s + "\" is out of range");
        return key;
    }

    // Appends the tokens of one line to the voice's list in the open section. The state in bars_
    // lets a later line of the same voice go on in the middle of a bar, with the same duration and
    // loudness.
    void VoiceLine(const std::string& voiceName, const std::string& rest) {
        if (!open_)
            Fail("notes outside a section");
        const int v = VoiceIndex(voiceName);
        BarState& bar = bars_[v];
        auto& notes = score_.Sections.back().Notes[v];
        if (bar.Velocity < 0)
            bar.Velocity = score_.Voices[v].Velocity;
        for (const auto& tok : Words(rest)) {
            if (tok == "|") {
                // a line that ends with a bar line may be followed by one that starts with it
                if (bar.SeenBar && bar.SinceBar == 0)
                    continue;
                // Only bars between two bar lines must be full here. The stretch before the first
                // may be shorter, and the one after the last is left to CloseSection.
                if (bar.SeenBar && bar.SinceBar != score_.BarTicks())
                    Fail("voice " + voiceName + ": a bar of " + std::to_string(bar.SinceBar) +
                         " ticks, the metre asks for " + std::to_string(score_.BarTicks()));
                if (!bar.SeenBar && bar.SinceBar > score_.BarTicks())
                    Fail("voice " + voiceName + ": the pick-up is longer than a bar");
                if (!bar.SeenBar)
                    bar.Pickup = bar.SinceBar;
                bar.SeenBar = true;
                bar.SinceBar = 0;
                continue;
            }
            if (tok[0] == '!') {
                bar.Velocity = Number(tok.substr(1), 1, 127, "velocity");
                continue;
            }
            TScoreNote note;
            note.Velocity = bar.Velocity;
            size_t pos = 0;
            // A rest is a note with no pitches.
            if (tok[0] == 'r') {
                pos = 1;
            } else if (tok[0] >= 'a' && tok[0] <= 'g') {
                for (;;) {
                    note.Pitches.push_back(ParsePitch(tok, pos));
                    if (pos < tok.size() && tok[pos] == '+') {
                        ++pos;
                        if (pos >= tok.size() || tok[pos] < 'a' || tok[pos] > 'g')
                            Fail("bad chord \"" + tok + "\"");
                        continue;
                    }
                    break;
                }
                // Sorted so that a tie can compare chords whatever order they were written in:
                // "c4+e4q~ e4+c4q" is one held chord.
                std::sort(note.Pitches.begin(), note.Pitches.end());
            } else {
                Fail("cannot read token \"" + tok + "\"");
            }
            bool tie = false;
            // Without a duration the previous one stays in force; in "c4~" the tie mark follows
            // the octave directly.
            if (pos < tok.size() && tok[pos] != '~')
                bar.Duration = ParseDuration(tok, pos);
            if (pos < tok.size() && tok[pos] == '~') {
                tie = true;
                ++pos;
            }
            // Catches what is left over after a valid beginning, such as a second "~".
            if (pos != tok.size())
                Fail("cannot read token \"" + tok + "\"");
            note.Ticks = bar.Duration;
            // Counted before the tie is dealt with, so a note held over a bar line gives each bar
            // its own share of ticks although only one note is stored.
            bar.SinceBar += note.Ticks;
            if (bar.Tie) {
                // The test for empty pitches keeps rests from being tied, since two rests would
                // otherwise compare equal.
                if (notes.empty() || notes.back().Pitches != note.Pitches || note.Pitches.empty())
                    Fail("a tie must join notes of the same pitches (\"" + tok + "\")");
                // The first note grows and keeps its own loudness; the tied one adds no new entry.
                notes.back().Ticks += note.Ticks;
            } else {
                notes.push_back(note);
            }
            bar.Tie = tie;
        }
    }

    // Checks the open section and gives all its voices one length; does nothing when none is open,
    // so any directive may call it. The first loop checks ties and bars and finds the longest
    // voice, which the second needs to compare the others with or to fill silent ones.
    void CloseSection() {
        if (!open_)
            return;
        open_ = false;
        auto& section = score_.Sections.back();
        int longest = 0;
        for (size_t v = 0; v < section.Notes.size(); ++v) {
            const BarState& bar = bars_[v];
            const std::string who = "section " + section.Name + ": voice " + score_.Voices[v].Name;
            // A tie cannot reach into another section, because the plan decides what follows.
            if (bar.Tie)
                Fail(who + " ends in an open tie");
            // A section plays after itself and after others: a pick-up must borrow its time
            // from the last bar, or every repeat gains a beat and the bar lines drift.
            const int bars = score_.BarTicks();
            if (bar.SeenBar && bar.SinceBar > bars)
                Fail(who + ": a last bar of " + std::to_string(bar.SinceBar) +
                     " ticks, longer than a bar");
            // In a 4/4 score a pick-up of one quarter needs a last bar of three. A sum of 0 means
            // that the voice began and ended on a bar line. Voices without any bar line skip this
            // check and are held only to the common length.
            if (bar.SeenBar && bar.Pickup + bar.SinceBar != 0 &&
                bar.Pickup + bar.SinceBar != bars && !(bar.Pickup == 0 && bar.SinceBar == bars))
                Fail(who + ": the pick-up of " + std::to_string(bar.Pickup) +
                     " ticks and the last bar of " + std::to_string(bar.SinceBar) +
                     " do not make one bar of " + std::to_string(bars));
            int len = 0;
            for (const auto& n : section.Notes[v])
                len += n.Ticks;
            longest = std::max(longest, len);
        }
        if (longest == 0)
            Fail("section " + section.Name + " holds no notes");
        for (size_t v = 0; v < section.Notes.size(); ++v) {
            int len = 0;
            for (const auto& n : section.Notes[v])
                len += n.Ticks;
            // A voice without notes gets one rest as long as the section, so it stays in step with
            // the others.
            if (len == 0)
                section.Notes[v].push_back(TScoreNote{{}, longest, 0});
            else if (len != longest)
                Fail("section " + section.Name + ": voice " + score_.Voices[v].Name + " lasts " +
                     std::to_string(len) + " ticks, another " + std::to_string(longest));
        }
        section.Ticks = longest;
    }

    // The last section may still be open when the text ends, so it is closed before the whole
    // score is judged.
    void Finish() {
        CloseSection();
        if (score_.Title.empty())
            Fail("the score has no title");
        if (score_.Voices.empty())
            Fail("the score has no voice");
        bool plays = false;
        std::vector<bool> used(score_.Sections.size());
        for (const auto& step : score_.Plan)
            if (step.What == TScorePlanStep::PlaySection) {
                plays = true;
                used[step.Section] = true;
            }
        if (!plays)
            Fail("the plan plays nothing");
        // Every section must appear in the plan at least once; one left out is an error, not
        // silently dropped.
        for (size_t i = 0; i < used.size(); ++i)
            if (!used[i])
                Fail("section " + score_.Sections[i].Name + " is never played");
    }

    std::string source_;
    int line_ = 0;
    TScore score_;
    // One state per voice, valid for the section opened last.
    std::vector<BarState> bars_;
    // True while score_.Sections.back() may still take notes.
    bool open_ = false;
};

} // namespace

// Takes the program counted from 0, so 9 finds the glockenspiel and gives 79 to 108. For a program
// not in the table it returns false and leaves low and high untouched.
bool ProgramRange(int program, int& low, int& high) {
    for (const auto& i : Instruments)
        if (program == i.Program - 1) {
            low = i.Low;
            high = i.High;
            return true;
        }
    return false;
}

// Returns the program counted from 0. The piano is 0, so a caller must test for >= 0 to tell a
// match from the -1 of an unknown name.
int ProgramByName(const std::string& name) {
    for (const auto& i : Instruments)
        if (name == i.Name)
            return i.Program - 1;
    return -1;
}

// The source name serves only to begin error messages, which are thrown as ScoreError. Each call
// has its own Parser, so no state passes from one score to the next.
TScore ParseScore(const std::string& text, const std::string& source) {
    return Parser(source).Run(text);
}
