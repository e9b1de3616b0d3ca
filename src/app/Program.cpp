// The saver's entry: the command line and the backend, then the run.
// Includes Main.h, the backend selection and the platform's command line.
#include "app/Main.h"
#include "platform/backend/sdl/BackendSelect.h"
#include "platform/system/SysUtils.h"

int main(int argc, char** argv) {
    SetCommandLine(argc, argv);
    if (!SelectBackend())
        return 1;
    return RunProgram();
}
