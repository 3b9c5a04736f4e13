#pragma once
// The two clocks the whole-run benchmark reads: wall time and the CPU time of
// this process (the converter; the stand-in and the file's writer are children
// of their own).

#include <chrono>
#include <ctime>
#include <sys/resource.h>

namespace bench {

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The part of this process's CPU time spent in the kernel (page faults,
// system calls).
inline double SystemSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

// Wall, CPU and kernel CPU time since the stopwatch was made.
struct Stopwatch {
    double wall = WallSeconds(), cpu = CpuSeconds(), system = SystemSeconds();
    double Wall() const { return WallSeconds() - wall; }
    double Cpu() const { return CpuSeconds() - cpu; }
    double System() const { return SystemSeconds() - system; }
};

} // namespace bench
