// ShellExecute over posix_spawnp of xdg-open.
// Includes Shell.h, Files.h (native names), Text.h and POSIX.
#include "platform/system/Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/system/Files.h"
#include "platform/system/Text.h"

extern char** environ;

namespace {

intptr_t Open(const String& Operation, const String& File) {
    if (!Operation.empty() && LowerCase(Operation) != u"open")
        return SE_ERR_NOASSOC; // for that verb
    if (File.empty())
        return SE_ERR_FNF;
    // A document's name may come from Windows-1252 text (the application folder in the
    // preferences): the native name resolves it as a file is opened.
    std::string target = File.find(u"://") == String::npos ? NativeFileName(File) : ToUtf8(File);
    // The opener starts whether or not a document exists; a missing one is not found.
    if (target.find("://") == std::string::npos && access(target.c_str(), F_OK) != 0)
        return SE_ERR_FNF;
    char opener[] = "xdg-open";
    // "--" is not understood by xdg-open; a target that looks like an option is made a path.
    if (target[0] == '-')
        target = "./" + target;
    char* argv[] = {opener, target.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return SE_ERR_NOASSOC;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return 42;
}

} // namespace

std::vector<TShellRequest>& ShellRequests() {
    static std::vector<TShellRequest> list;
    return list;
}

intptr_t ShellExecute(HWND Window, const String& Operation, const String& File,
                      const String& Parameters, const String& Directory, int32_t ShowCmd) {
    const intptr_t result = Open(Operation, File);
    ShellRequests().push_back(
        TShellRequest{Window, Operation, File, Parameters, Directory, ShowCmd, result});
    return result;
}
