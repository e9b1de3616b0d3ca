// The user's choices for the saver: one process-wide object, read from the preferences INI
// file at start-up and written back at the end. Includes Types.h and the standard library.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/system/Types.h"

class TMemIniFile;

class TVellicortPrefs : public TObject {
public:
    TVellicortPrefs();
    ~TVellicortPrefs() override;

    bool PlayMusic = true;
    bool ShowInfoBox = true;
    bool ShowMouse = true;
    bool SizeToScreen = true;
    uint16_t CustomIntervalSecs = 30;  // 1..120
    uint16_t CustomBaseReadSecs = 15;  // 1..120
    uint16_t CustomCharReadMSecs = 15; // 0..250
    uint8_t IntervalMode = 1;          // 0..3
    uint8_t ReadTimeMode = 1;          // 0..3
    String HomePath;                   // never written
    String UserDataFolder;             // kept only when absolute and existing; never written
    bool Loaded = false;
    bool NewerVersion = false;

    // Reads the file, clamping every value into its range; may move the data folders
    // (UserDataFolder) and sets the application folder from HomePath. Raises
    // EIniFileException naming the file when it is larger than 1 MiB.
    void Load();
    // Writes the values back into the file they were read from, in one atomic rewrite,
    // unless it is read-only or a newer version wrote it. The file is not read again unless
    // it changed since it was read or written; nothing is written when it holds the values
    // already. Raises VynException when the load never completed, and EIniFileException when
    // the file cannot be written or could not be read (its other keys would be lost); the
    // file then stays as it was.
    void Save();
    // Save for the settings box, whose choices are the reason for the file: a missing data
    // folder is made first (private to the user). Raises as Save does.
    void SaveChoices();
    // Raises VynException "Preferences not available: ..." unless loaded.
    void CheckLoaded() const;
    // GamePath + "Vellicort Screen Saver.ini", from the folders as they are now.
    String IniFileName() const;
    // Raises VynException with NoAppPathMessage when there is no application folder; the image
    // library cannot be found without one.
    void CheckAppPath() const;
    // The application folder is known and absolute, so that names in it name its files.
    bool HasAppPath() const;
    // Says that there is no application folder, naming this file and its key "HomePath", and
    // the install step that writes it.
    String NoAppPathMessage() const;

private:
    String LoadedFileName_; // where Load found the values, so that Save puts them back there
    std::unique_ptr<TMemIniFile> File_; // the file as Load read it or Save last wrote it
};

// The one preferences object, from InitializePrefs to FinalizePrefs.
extern TVellicortPrefs* Preferences;

// The unit's start-up and end work (see UnitList.h). Finalizing saves the preferences; a
// file that cannot be written at that point is left as it was.
void InitializePrefs();
void FinalizePrefs();
