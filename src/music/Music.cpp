// The play list: the folder scan, the shuffle, the next song, and the unit's start and end.
// Includes Music.h, AppMusic.h, the shuffles and the layer's directory listing.
#include "music/Music.h"

#include <algorithm>
#include <vector>

#include "foundation/VynRand.h"
#include "music/AppMusic.h"
#include "platform/system/Files.h"

TStringList* PlayList = nullptr;
int32_t PlayListIndex = 0;
String PlayListFolder;
const char16_t* const SongNames[2] = {u"theme", u""};

namespace {
// The songs refused in this run, by their names as spelled.
std::vector<String> Refused;

bool IsRefused(const String& Name) {
    return std::find(Refused.begin(), Refused.end(), Name) != Refused.end();
}
} // namespace

void FillPlayList() {
    TSearchRec f;
    if (FindFirst(PlayListFolder + u"*.mid", faArchive | faReadOnly, f) == 0) {
        do {
            String name = f.Name.substr(0, f.Name.size() - 4);
            if (!IsRefused(name))
                PlayList->Add(name);
        } while (FindNext(f) == 0);
    }
    FindClose(f);
}

void ShufflePlayList() {
    ShuffleStrings(*PlayList);
}

void NextPlayListSong(String& Name) {
    if (PlayList->Count() == 0) {
        FillPlayList();
        ShufflePlayList();
        PlayListIndex = 0;
    } else if (PlayListIndex >= PlayList->Count()) {
        ShufflePlayList();
        PlayListIndex = 0;
    }
    Name = PlayListIndex < PlayList->Count() ? PlayList->Strings(PlayListIndex) : String();
    ++PlayListIndex;
}

void RefusePlayListSong(const String& Name) {
    if (!IsRefused(Name))
        Refused.push_back(Name);
    for (int32_t i = PlayList->Count() - 1; i >= 0; --i) {
        if (PlayList->Strings(i) != Name)
            continue;
        PlayList->Delete(i);
        if (i < PlayListIndex)
            --PlayListIndex;
    }
}

void InitializeMusic() {
    PlayList = new TStringList;
    PlayListIndex = 0;
    Refused.clear();
}

void FinalizeMusic() {
    // The form that owned the player is gone by now: only the timer is left to stop.
    MusicDone();
    delete PlayList;
    PlayList = nullptr;
    PlayListIndex = 0;
    PlayListFolder.clear();
    Refused.clear();
}
