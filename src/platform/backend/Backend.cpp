// The backend chosen at start-up; without a choice the headless backend stands in.
// Includes Backend.h and the headless backend's header.
#include "platform/backend/Backend.h"

#include "platform/backend/headless/Headless.h"

namespace {
std::unique_ptr<IBackend>& Current() {
    static std::unique_ptr<IBackend> current;
    return current;
}
} // namespace

IBackend& Backend() {
    auto& current = Current();
    if (!current)
        current = std::make_unique<THeadlessBackend>();
    return *current;
}

void SetBackend(std::unique_ptr<IBackend> B) {
    Current() = std::move(B);
}
