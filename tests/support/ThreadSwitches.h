// How often a thread of this process gave up the processor of its own accord, for tests that
// prove a thread waits without waking. Linux's /proc only.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

// The threads of this process by their ids.
inline std::set<std::string> Tasks() {
    std::set<std::string> ids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(e.path().filename().string());
    return ids;
}

// Every sleep and every wait that blocks counts one.
inline long VoluntarySwitches(const std::string& Task) {
    std::ifstream status("/proc/self/task/" + Task + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// Real time passes while this thread keeps the processor (a sleep would count a switch here).
inline void SpinFor(std::chrono::milliseconds Span) {
    const auto end = std::chrono::steady_clock::now() + Span;
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
}
