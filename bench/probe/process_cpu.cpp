// process_cpu: the CPU time process PID has used so far, in nanoseconds, for bench/saver-cost:
// the process's own CPU-time clock, the sum of all its threads, those that have ended among them
// (a sum over the threads still there loses an ended thread's time with it).
// Usage: process_cpu PID   (exits 1, printing nothing, when the clock cannot be read)
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: process_cpu PID\n");
        return 2;
    }
    clockid_t clock{};
    timespec ts{};
    if (clock_getcpuclockid(static_cast<pid_t>(std::atoi(argv[1])), &clock) != 0 ||
        clock_gettime(clock, &ts) != 0)
        return 1;
    std::printf("%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    return 0;
}
