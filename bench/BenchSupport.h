#pragma once
// What the benchmarks share: message boxes that only print, a run log that
// only counts, the yardstick pass over the large file, a reporter that keeps
// each benchmark's fastest repetition for the summary, and the peak memory
// against a budget.

#include "LargeFile.h"

#include "platform/Services.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class QuietMessages : public kv::MessageBoxes {
  public:
    void Show(const std::string& text) override;
};

// A run log that only counts its lines.
class CountingLog : public kv::RunLog {
  public:
    void Log(const std::string&) override { ++lines; }
    void Append(const std::string&) override { ++lines; }
    int lines = 0;
};

// One sequential pass over the file's bytes, adding them up: how fast this
// machine reads memory and disk right now, which the other measures are
// compared with.
std::uint64_t SumOfBytes(const std::filesystem::path& path);
void SequentialPass(benchmark::State& state, const LargeFile& file);
// Registers the pass under the name: five repetitions of one pass each.
void RegisterSequentialPass(const char* name, const LargeFile& file);

// Prints this process's peak memory so far against the budget of the file's
// size and bytesPerRecord bytes for each of its records, with the verdict.
void PrintPeakMemory(const std::string& what, const LargeFile& file, int bytesPerRecord);

// Keeps each benchmark's time so the summary can print it and its ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    struct Seconds {
        double wall = 0, cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override;
    // The fastest repetition of the benchmark: on a shared machine the others
    // measure the neighbours as much as the program. Zero when it did not run.
    Seconds Time(const std::string& name) const;

  private:
    std::map<std::string, Seconds> times_;
};

// Runs the registered benchmarks with a recording reporter and hands it to the
// summary; the benchmark program's exit code.
int RunRecorded(int argc, char** argv, void (*summary)(const RecordingReporter&));

} // namespace bench
