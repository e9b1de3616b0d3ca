// The layer's own modal box and the start-up choice of backend, on the real display.
// "which": chooses the backend as the program's main does and prints which one it got.
// "box": shows a two-line message box; exits 0 when it is answered with OK.
#include <cstdio>
#include <string>

#include "platform/backend/sdl/BackendSelect.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/system/WinUser.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!SelectBackend())
        return 1;
    if (mode == "which") {
        std::printf("%s\n", dynamic_cast<SdlBackend*>(&Backend()) ? "sdl" : "headless");
        return 0;
    }
    if (mode == "box")
        return MessageBox(0, u"First line of the box\nSecond line", u"VLS box", MB_OK) == IDOK ? 0
                                                                                               : 3;
    std::fprintf(stderr, "usage: boxprobe which|box\n");
    return 2;
}
