// The whole program run in a child process on the headless backend (its lock must go with
// it), with a script for the virtual clock; what the child said and showed comes back.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/Main.h"
#include "platform/backend/headless/Headless.h"
#include "platform/folders_testenv.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

struct TChildRun {
    int Status = -1;      // the program's exit status, -1 when the child did not exit
    std::string Stderr;   // what it wrote to standard error
    std::string Captions; // the caption of each box answered, one a line
    std::string Drawn;    // every text the layer drew, one a line
};

// Presses Return in the newest window at AtMs (a message box, while one is up), noting its
// caption for TChildRun::Captions.
inline void AnswerBoxAt(THeadlessBackend& H, uint64_t AtMs, std::string& Captions) {
    H.At(AtMs, [&H, &Captions] {
        const NativeWindow box = H.NewestWindow();
        if (const THeadlessBackend::Window* w = H.Find(box))
            Captions += ToUtf8(w->Caption) + "\n";
        H.KeyDown(box, VK_RETURN);
    });
}

// Runs the program with Args; Script sets up the headless clock's actions first. Scratch is
// a folder for the child's reports. MoreArgs answers arguments that only the child's backend
// can give (a preview window's id), put after Args; Check runs in the child after the run and
// answers 0 when the child's own checks hold, else the child's status is 100 + its answer.
inline TChildRun
RunProgramInChild(std::initializer_list<const char*> Args, const std::string& Scratch,
                  const std::function<void(THeadlessBackend&, std::string&)>& Script,
                  const std::function<std::vector<std::string>(THeadlessBackend&)>& MoreArgs = {},
                  const std::function<int()>& Check = {}) {
    const std::string err = Scratch + "/child.stderr", caps = Scratch + "/child.captions",
                      drawn = Scratch + "/child.drawn";
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen(err.c_str(), "w", stderr))
            _exit(120);
        THeadlessBackend& h = ResetHeadless();
        ResetWindowSystem();
        std::vector<std::string> args{"vlscrsav"};
        args.insert(args.end(), Args.begin(), Args.end());
        if (MoreArgs)
            for (std::string& a : MoreArgs(h))
                args.push_back(std::move(a));
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string captions;
        if (Script)
            Script(h, captions);
        const int status = RunProgram();
        const int failed = Check ? Check() : 0;
        std::ofstream(caps) << captions;
        std::ofstream out(drawn);
        for (const String& text : h.DrawnTexts)
            out << ToUtf8(text) << "\n";
        out.close();
        std::fflush(stderr);
        _exit(failed != 0 ? 100 + failed : status);
    }
    TChildRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Stderr = TTestFolders::ReadFile(err);
    run.Captions = TTestFolders::ReadFile(caps);
    run.Drawn = TTestFolders::ReadFile(drawn);
    return run;
}
