// The folder computation of unit Paths.
// Includes Paths.h, the foundation and the platform's folders, text and command line.
#include "app/Paths.h"

#include "foundation/VynStd.h"
#include "platform/system/Folders.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"

// Derives the data folders by joining strings, without checking that they exist. SetPaths picks
// the layout from the executable's folder, and InitPaths skips that work while GamePath is set.
// FinalizePaths empties GamePath too, so a later start-up computes everything again.
String AppPath;
String GamePath;
String DatPath;
String MidPath;
String PublicAppDataPath;

namespace {

// An empty folder gives "/", the root.
String WithSeparator(const String& folder) {
    return !folder.empty() && folder.back() == u'/' ? folder : folder + u'/';
}

} // namespace

String FolderOf(const String& fileName) {
    size_t slash = fileName.rfind(u'/');
    return slash == String::npos ? String() : fileName.substr(0, slash + 1);
}

void SetPaths(const String& UserDataFolder) {
    String common;
    // A failure here leaves the folders as they were, since none is assigned yet.
    if (SHGetFolderPath(CSIDL_COMMON_APPDATA, common) != S_OK)
        throw VynException(u"SetPaths: Unable to get public app data path");
    PublicAppDataPath = WithSeparator(common);

    String exeFolder = FolderOf(ParamStr(0));
    if (LowerCase(exeFolder).find(u"dev/qorn") != String::npos) {
        AppPath = exeFolder + u"app/";
        GamePath = exeFolder + u"game/";
        DatPath = exeFolder + u"dat/";
    } else {
        // AppPath stays untouched here: Load in Prefs.cpp may set it from HomePath just before
        // forcing this computation. A UserDataFolder of "/srv/v" gives "/srv/v/", "/srv/v/dat/"
        // and "/srv/v/mid/".
        GamePath = !UserDataFolder.empty()
                       ? WithSeparator(UserDataFolder)
                       : WithSeparator(PublicAppDataPath + u"Hearthplay/Vellicort Screen Saver");
        DatPath = GamePath + u"dat/";
    }
    MidPath = GamePath + u"mid/";
}

void InitPaths(bool Force, const String& UserDataFolder) {
    if (Force || GamePath.empty())
        SetPaths(UserDataFolder);
}

void InitializePaths() {
    InitPaths(false, String());
}

void FinalizePaths() {
    AppPath.clear();
    GamePath.clear();
    DatPath.clear();
    MidPath.clear();
    PublicAppDataPath.clear();
}
