#pragma once
// The two clocks the whole-run benchmark reads: wall time and the CPU time of
// this process (the converter; the stand-in and the file's writer are children
// of their own).

#include <chrono>
#include <ctime>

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

// Wall and CPU time since the stopwatch was made.
struct Stopwatch {
    double wall = WallSeconds(), cpu = CpuSeconds();
    double Wall() const { return WallSeconds() - wall; }
    double Cpu() const { return CpuSeconds() - cpu; }
};

} // namespace bench
