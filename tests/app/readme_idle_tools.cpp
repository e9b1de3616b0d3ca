// The read-me's idle tools: every command line it gives starts the saver in the mode it says,
// XScreenSaver's with the window id in hexadecimal as XScreenSaver hands it over.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/scene_fixture.h"

namespace scenetest {
namespace {

// The section of the read-me on starting the saver when the computer is idle.
std::string IdleSection() {
    std::ifstream in(BuiltData() + "/app/Vellicort Screen Saver ReadMe.txt");
    const std::string all{std::istreambuf_iterator<char>(in), {}};
    const size_t from = all.find("Starting it when the computer is idle");
    const size_t to = all.find("What it does not do", from);
    return from == std::string::npos ? std::string() : all.substr(from, to - from);
}

// The arguments after the program's name in each command line of the section (indented).
std::vector<std::vector<std::string>> SaverCommands(const std::string& Section) {
    std::vector<std::vector<std::string>> commands;
    std::istringstream lines(Section);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("vlscrsav");
        if (line.rfind("    ", 0) != 0 || at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 8));
        std::vector<std::string> args;
        for (std::string w; words >> w && w != "&";) {
            std::erase(w, '"');
            if (!w.empty())
                args.push_back(w);
        }
        commands.push_back(args);
    }
    return commands;
}

TEST_F(SaverTest, TheReadMeGivesACommandForEachIdleTool) {
    const std::string section = IdleSection();
    for (const char* tool : {"xautolock", "xss-lock", "XScreenSaver"})
        EXPECT_NE(section.find(tool), std::string::npos) << tool;
    EXPECT_EQ(SaverCommands(section).size(), 3u);
}

class ReadMeCommand : public SaverTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ReadMeCommand, StartsTheSaverAsItSays) {
    const auto commands = SaverCommands(IdleSection());
    ASSERT_LT(GetParam(), commands.size());
    const std::vector<std::string>& args = commands[GetParam()];
    ASSERT_FALSE(args.empty());
    // XScreenSaver's own full-screen window, its id in hexadecimal as it hands it over.
    const ForeignWindow screen = H->AddForeignWindow(u"xscreensaver", 1024, 768);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lX", static_cast<unsigned long>(screen));
    std::vector<std::string> given;
    for (const std::string& a : args)
        given.push_back(a == "$XSCREENSAVER_WINDOW" ? hex : a);
    std::vector<const char*> argv{"vlscrsav"};
    for (const std::string& a : given)
        argv.push_back(a.c_str());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    InitializeUnits();
    UnitsUp = true;
    Application->CreateForm(FormSS);
    ASSERT_TRUE(FormSS->SceneReady) << given[0];
    if (given[0] == "/p") {
        EXPECT_EQ(ModeFlags, mfPreview);
        EXPECT_EQ(FormSS->ParentWindow(), static_cast<HWND>(screen));
        EXPECT_EQ(FormSS->Width(), 1024);
    } else
        EXPECT_EQ(ModeFlags, mfSaver) << given[0];
}

INSTANTIATE_TEST_SUITE_P(IdleTools, ReadMeCommand, ::testing::Values(0u, 1u, 2u));

} // namespace
} // namespace scenetest
