// The scene viewer's entry: "sceneview --write FILE" writes its library, "sceneview FILE"
// shows it on the real backend when it was built (VLS_BACKEND=headless keeps the test one).
#include <cstdio>
#include <exception>
#include <string_view>

#include "SceneView.h"
#include "platform/system/Text.h"

#ifdef VLS_HAVE_SDL_BACKEND
#include "platform/backend/sdl/BackendSelect.h"
#endif

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write") {
        try {
            sceneview::WriteLibrary(FromAnsi(argv[2]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sceneview: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: sceneview --write FILE | sceneview FILE\n");
        return 2;
    }
#ifdef VLS_HAVE_SDL_BACKEND
    if (!SelectBackend())
        return 1;
#endif
    return sceneview::RunSceneView(FromAnsi(argv[1]));
}
