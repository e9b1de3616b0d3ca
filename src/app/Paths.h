// The folders in which the program finds its files, computed once at start-up and kept as
// process-wide strings until the end. Every folder ends with "/" once set.
// Includes only platform/system/Types.h.
#pragma once

#include "platform/system/Types.h"

// The application folder: image library and read-me documents. In the installed layout it
// comes from the preferences key "HomePath"; empty means there is none.
extern String AppPath;
// The data root: the preferences file; parent of the music folder.
extern String GamePath;
// The trivia data folder.
extern String DatPath;
// The music folder.
extern String MidPath;
// The user's data folder (the system's common application data folder), while computing.
extern String PublicAppDataPath;

// Everything of FileName up to and including its last separator; empty without one.
String FolderOf(const String& FileName);

// Computes the folders. The developer layout, below the executable's folder, applies when
// that folder's path contains "dev/qorn" in any case; there UserDataFolder is ignored.
// Raises VynException "SetPaths: Unable to get public app data path" when the user's data
// folder cannot be found.
void SetPaths(const String& UserDataFolder);
// SetPaths when Force is true or the folders were never computed.
void InitPaths(bool Force, const String& UserDataFolder);

// The unit's start-up and end work (see UnitList.h).
void InitializePaths();
void FinalizePaths();
