// The saver started as the program starts it, for the benchmarks that run it: private folders
// below the temporary folder, a preferences file naming the data the build made
// (VLS_BENCH_DATA_DIR) as the application folder, then the units and the main form in saver
// mode on the headless backend with a 1920 x 1080 screen, shown. Torn down in reverse.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Main.h"
#include "app/UnitList.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/Folders.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"

class TBenchSaver {
public:
    // Name keeps the folders of two benchmarks apart; Prefs are lines of the "General" section.
    TBenchSaver(const std::string& Name, const std::string& Prefs) {
        Root = std::filesystem::temp_directory_path() / ("vls-bench-" + Name);
        std::filesystem::remove_all(Root);
        const auto data = Root / "data" / "Hearthplay" / "Vellicort Screen Saver";
        std::filesystem::create_directories(data / "dat");
        std::filesystem::create_directories(Root / "run");
        std::filesystem::copy_file(std::string(VLS_BENCH_DATA_DIR) + "/dat/quizinfo.dat",
                                   data / "dat" / "quizinfo.dat");
        std::FILE* ini = std::fopen((data / "Vellicort Screen Saver.ini").c_str(), "wb");
        std::fprintf(ini, "[General]\r\nHomePath=%s/app\r\n%s", VLS_BENCH_DATA_DIR, Prefs.c_str());
        std::fclose(ini);
        SetEnvironmentOverride(u"XDG_DATA_HOME", FromUtf8((Root / "data").string()));
        SetEnvironmentOverride(u"XDG_RUNTIME_DIR", FromUtf8((Root / "run").string()));
        ResetWindowSystem();
        ResetHeadless().SetScreenSize(1920, 1080);
        InitForms();
        InitializeUnits();
        const char* argv[] = {"vlscrsav", "/s"};
        SetCommandLine(2, argv);
        Application->CreateForm(FormSS);
        FormSS->Show();
        Application->ProcessMessages();
    }
    ~TBenchSaver() {
        DoneApplication();
        FormSS = nullptr;
        FinalizeUnits();
        DoneForms();
        ClearEnvironmentOverrides();
        std::filesystem::remove_all(Root);
    }
    TBenchSaver(const TBenchSaver&) = delete;
    TBenchSaver& operator=(const TBenchSaver&) = delete;

    std::filesystem::path Root;
};
