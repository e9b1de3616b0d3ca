// Loading and saving the preferences of unit Prefs.
// Includes Prefs.h, Paths.h, the foundation and the platform's INI and file services.
#include "app/Prefs.h"

#include <memory>

#include "app/Paths.h"
#include "foundation/VynLib.h"
#include "foundation/VynStd.h"
#include "platform/system/Files.h"
#include "platform/system/IniFiles.h"

// Keeps the user's choices in one object that is loaded at start-up and saved at shutdown. Load
// finds the file through GamePath, so the folders must be computed first, and it may then move
// them and set AppPath. Save goes back to the file name Load remembered, whatever the folders are
// by then.
TVellicortPrefs* Preferences = nullptr;

namespace {
const String Section = u"General";

// Only an absolute folder can be the application folder: an empty or relative one would send
// the lookups of its files to the root or the current folder.
bool IsAppFolder(const String& Folder) {
    return !Folder.empty() && Folder[0] == u'/';
}
} // namespace

TVellicortPrefs::TVellicortPrefs() = default;
TVellicortPrefs::~TVellicortPrefs() = default;

String TVellicortPrefs::IniFileName() const {
    // Follows GamePath, so the answer can change once Load has moved the data root.
    return GamePath + u"Vellicort Screen Saver.ini";
}

void TVellicortPrefs::CheckLoaded() const {
    if (!Loaded)
        throw VynException(
            u"Preferences not available: Please repair your Vellicort Screen Saver installation.");
}

String TVellicortPrefs::NoAppPathMessage() const {
    return u"No application folder: the key \"HomePath\" in section \"General\" of \"" +
           (LoadedFileName_.empty() ? IniFileName() : LoadedFileName_) +
           u"\" must name the folder of the installed program. The install step writes it: run "
           u"\"install-layout\" in that folder (after a per-user install, "
           u"~/.local/share/vlscrsav/install-layout).";
}

bool TVellicortPrefs::HasAppPath() const {
    return IsAppFolder(AppPath);
}

void TVellicortPrefs::CheckAppPath() const {
    if (AppPath.empty())
        throw VynException(NoAppPathMessage());
}

void TVellicortPrefs::Load() {
    LoadedFileName_ = IniFileName();
    File_.reset();
    if (!FileExists(LoadedFileName_)) {
        PlayMusic = ShowInfoBox = ShowMouse = SizeToScreen = true;
        IntervalMode = ReadTimeMode = 1;
        CustomIntervalSecs = 30;
        CustomBaseReadSecs = 15;
        CustomCharReadMSecs = 15;
        AppPath.clear();
        UserDataFolder.clear();
        NewerVersion = false;
    } else {
        // Kept for the save, so that the file is read once in a run.
        File_ = std::make_unique<TMemIniFile>(LoadedFileName_);
        const TMemIniFile& ini = *File_;
        uint16_t version =
            static_cast<uint16_t>(ini.ReadInteger(Section, u"PreferencesVersion", 1));
        PlayMusic = ini.ReadBool(Section, u"PlayMusic", true);
        ShowInfoBox = ini.ReadBool(Section, u"ShowInfoBox", true);
        ShowMouse = ini.ReadBool(Section, u"ShowMouse", true);
        SizeToScreen = ini.ReadBool(Section, u"SizeToScreen", true);
        IntervalMode =
            static_cast<uint8_t>(Clamp(ini.ReadInteger(Section, u"IntervalMode", 1), 0, 3));
        ReadTimeMode =
            static_cast<uint8_t>(Clamp(ini.ReadInteger(Section, u"ReadTimeMode", 1), 0, 3));
        CustomIntervalSecs = static_cast<uint16_t>(
            Clamp(ini.ReadInteger(Section, u"CustomIntervalSecs", 30), 1, 120));
        CustomBaseReadSecs = static_cast<uint16_t>(
            Clamp(ini.ReadInteger(Section, u"CustomBaseReadSecs", 15), 1, 120));
        CustomCharReadMSecs = static_cast<uint16_t>(
            Clamp(ini.ReadInteger(Section, u"CustomCharReadMSecs", 15), 0, 250));
        HomePath = ini.ReadString(Section, u"HomePath", String());
        UserDataFolder = ini.ReadString(Section, u"UserDataFolder", String());
        // A relative folder would be found from wherever the program was started.
        if (!UserDataFolder.empty()) {
            if (UserDataFolder[0] == u'/' && DirectoryExists(UserDataFolder))
                InitPaths(true, UserDataFolder);
            else
                UserDataFolder.clear();
        }
        NewerVersion = version > 1;
    }
    if (AppPath.empty()) {
        if (IsAppFolder(HomePath))
            AppPath = HomePath.back() == u'/' ? HomePath : HomePath + u'/';
        InitPaths(true, UserDataFolder);
    }
    Loaded = true;
}

void TVellicortPrefs::Save() {
    CheckLoaded();
    if (NewerVersion)
        return;
    const String& fileName = LoadedFileName_;
    if (FileExists(fileName) && FileIsReadOnly(fileName))
        return;
    // The copy read at the start, unless another writer changed the file since: their keys
    // are kept then. One rewrite for all the keys: a crash in between must not leave half of
    // them new.
    if (!File_ || File_->FileChanged())
        File_ = std::make_unique<TMemIniFile>(fileName);
    TMemIniFile& ini = *File_;
    ini.WriteInteger(Section, u"PreferencesVersion", 1);
    ini.WriteBool(Section, u"PlayMusic", PlayMusic);
    ini.WriteBool(Section, u"ShowInfoBox", ShowInfoBox);
    ini.WriteBool(Section, u"ShowMouse", ShowMouse);
    ini.WriteBool(Section, u"SizeToScreen", SizeToScreen);
    ini.WriteInteger(Section, u"IntervalMode", IntervalMode);
    ini.WriteInteger(Section, u"ReadTimeMode", ReadTimeMode);
    ini.WriteInteger(Section, u"CustomIntervalSecs", CustomIntervalSecs);
    ini.WriteInteger(Section, u"CustomBaseReadSecs", CustomBaseReadSecs);
    ini.WriteInteger(Section, u"CustomCharReadMSecs", CustomCharReadMSecs);
    ini.UpdateFile();
}

void TVellicortPrefs::SaveChoices() {
    // Folders that are there already are left as they are; those made are the user's alone.
    ForceDirectories(FolderOf(LoadedFileName_));
    Save();
}

void InitializePrefs() {
    // Not forced: folders computed earlier are kept, and Load needs GamePath to find its file.
    InitPaths(false, String());
    Preferences = new TVellicortPrefs();
    Preferences->Load();
}

void FinalizePrefs() {
    // Ownership moves to a local first, so the object is freed and the global is null even when
    // Save raises.
    std::unique_ptr<TVellicortPrefs> prefs(Preferences);
    Preferences = nullptr;
    if (!prefs)
        return;
    try {
        prefs->Save();
    } catch (const EIniFileException&) {
        // Shutdown has nobody left to tell; the file keeps its previous values intact.
    }
}
