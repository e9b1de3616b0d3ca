// The platform demo's entry: the real backend when it was built (VLS_BACKEND=headless keeps
// the test backend), then the demo.
#include "PlatformDemo.h"

#ifdef VLS_HAVE_SDL_BACKEND
#include "platform/backend/sdl/BackendSelect.h"
#endif

int main() {
#ifdef VLS_HAVE_SDL_BACKEND
    if (!SelectBackend())
        return 1;
#endif
    return RunPlatformDemo();
}
