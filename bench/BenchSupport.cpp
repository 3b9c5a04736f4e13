/*
 * Shared benchmark helpers: a pass that sums the large file's bytes and serves as a speed
 * yardstick, a print of peak memory against a budget per record, and a console reporter that also
 * records each benchmark's fastest time per iteration, which RunRecorded hands to a summary after
 * every benchmark has run.
 */
#include "BenchSupport.h"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace bench {

void QuietMessages::Show(const std::string& text) {
    std::cerr << "message: " << text << "\n";
}

std::uint64_t SumOfBytes(const std::filesystem::path& path) {
    std::vector<char> buffer(1 << 20);
    std::ifstream in(path, std::ios::binary);
    std::uint64_t sum = 0;
    // On the last, partial chunk read fails, yet gcount still holds its size, so that tail is
    // summed too; the loop ends once a read yields nothing.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        // Each byte goes through unsigned char, so values above 127 add as positive numbers.
        for (std::size_t i = 0; i < count; ++i)
            sum += static_cast<unsigned char>(buffer[i]);
    }
    return sum;
}

void SequentialPass(benchmark::State& state, const LargeFile& file) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SumOfBytes(file.path));
    // Iterations times the file's size, from which the library reports throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

void RegisterSequentialPass(const char* name, const LargeFile& file) {
    // The lambda holds file by reference, so the LargeFile must outlive the benchmark run.
    benchmark::RegisterBenchmark(name,
                                 [&file](benchmark::State& state) { SequentialPass(state, file); })
        ->Iterations(1)
        ->Repetitions(5);
}

void PrintPeakMemory(const std::string& what, const LargeFile& file, int bytesPerRecord) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, hence the factor of 1024.
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    // For example, a 500 MB file with 1,000,000 records at 100 bytes a record gives a 600 MB
    // budget.
    const double budget =
        static_cast<double>(file.bytes) + bytesPerRecord * static_cast<double>(file.records);
    std::printf("%s: %.1f MB; budget (file + %d bytes a record): %.1f MB (%s)\n", what.c_str(),
                peak / 1e6, bytesPerRecord, budget / 1e6, peak <= budget ? "met" : "MISSED");
}

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs)
        if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
            const auto iterations = static_cast<double>(run.iterations);
            const Seconds time{run.real_accumulated_time / iterations,
                               run.cpu_accumulated_time / iterations};
            // The first repetition is stored; a later one replaces it only with a shorter wall
            // time.
            auto [kept, added] = times_.emplace(run.run_name.function_name, time);
            if (!added && time.wall < kept->second.wall)
                kept->second = time;
        }
    ConsoleReporter::ReportRuns(runs);
}

RecordingReporter::Seconds RecordingReporter::Time(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? Seconds{} : found->second;
}

int RunRecorded(int argc, char** argv, void (*summary)(const RecordingReporter&)) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
