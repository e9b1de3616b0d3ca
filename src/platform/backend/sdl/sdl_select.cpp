// The start-up choice between the real backend and the headless one.
// Includes the backend headers and the standard library.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/backend/sdl/BackendSelect.h"
#include "platform/backend/sdl/SdlBackend.h"

bool SelectBackend() {
    const char* wanted = std::getenv("VLS_BACKEND");
    if (wanted && std::string_view(wanted) == "headless")
        return true; // the layer installs the headless backend on first use
    auto real = std::make_unique<SdlBackend>();
    if (!real->Ok()) {
        std::fprintf(stderr, "%s\n", real->Error().c_str());
        return false;
    }
    SetBackend(std::move(real));
    return true;
}
