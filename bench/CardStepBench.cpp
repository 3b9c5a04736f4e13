// Speed and memory of the card step on the large file's million cards (each
// with an address, half with a second one, half with notes), writing KVCards
// for a Korvane that accepts the import at once. Afterwards: cards per second
// of CPU time against 500,000 (beside the yardstick pass over the file, which
// tells how fast the machine is at the time), and the memory the step adds per
// card against 100 bytes: its peak while it runs and what stays (the run's
// card indexes). The reader's record lists of cards, addr and alpha, which the
// step's first look at those tables makes and the reader keeps, are measured
// apart.
#include "StepSetting.h"

#include "reader/MYOBFile.h"
#include "reader/MYOBTable.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key + ":"))
            return std::stod(line.substr(key.size() + 1)) * 1024.0;
    return 0;
}

// Memory in use now, with what the allocator holds free given back first; the
// peak counts afresh from here.
double SettledMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusBytes("VmRSS");
}

bench::StepSetting gSetting;
kv::TextDict gCurrencies;
std::uint64_t gCards = 0;
double gRecordListBytes = 0;

struct Measure {
    double peakBytesPerCard = 0, keptBytesPerCard = 0;
    bench::LogLines log;
    bool everyCardIndexed = false;
};
std::vector<Measure> gMeasures;

void CardStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<kv::App> app = gSetting.ReadyApp();
        app->CurrencyIDX = gCurrencies;
        gSetting.opener->LogTxt.clear();
        const double before = SettledMemory();
        state.ResumeTiming();
        app->ProcessCardFile();
        state.PauseTiming();
        const auto cards = static_cast<double>(gCards);
        Measure measure;
        measure.peakBytesPerCard = (StatusBytes("VmHWM") - before) / cards;
        measure.keptBytesPerCard = (StatusBytes("VmRSS") - before) / cards;
        measure.log = bench::SummariseLog(gSetting.opener->LogTxt + app->LogTxt);
        measure.everyCardIndexed = app->CardIDX.Count() == gCards;
        gMeasures.push_back(measure);
        app.reset();
        state.ResumeTiming();
    }
    state.counters["cards/s"] = benchmark::Counter(static_cast<double>(gCards),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void PrintSummary(const bench::RecordingReporter& reporter) {
    std::printf("\nfile: %s, %.1f MB, %llu cards\n", gSetting.file.path.c_str(),
                gSetting.file.bytes / 1e6, static_cast<unsigned long long>(gCards));
    // The fastest of five repetitions.
    const double cpu = reporter.Time("CardStep").cpu,
                 yardstick = reporter.Time("SequentialPass").cpu;
    const double rate = cpu > 0 ? gCards / cpu : 0;
    std::printf("card step (KVCards written, import accepted at once): %.3f s of CPU, %.0f "
                "cards/s (target >= 500000: %s); %.2f times the sequential pass over the file "
                "(%.3f s)\n",
                cpu, rate, rate >= 500000 ? "met" : "MISSED", yardstick > 0 ? cpu / yardstick : 0,
                yardstick);
    double peak = 0, kept = 0;
    for (const Measure& measure : gMeasures) {
        peak = std::max(peak, measure.peakBytesPerCard);
        kept = std::max(kept, measure.keptBytesPerCard);
    }
    std::printf("memory the step adds: peak %.1f bytes a card, kept after it %.1f bytes a card "
                "(target peak <= 100: %s)\n",
                peak, kept, peak <= 100 ? "met" : "MISSED");
    std::printf("the reader's record lists of cards, addr and alpha: %.1f bytes a card, made "
                "once and kept by the reader\n",
                gRecordListBytes / static_cast<double>(gCards));
    if (!gMeasures.empty()) {
        const Measure& last = gMeasures.back();
        std::printf("every card in App.CardIDX: %s; run-log lines (reader's and step's): %zu\n%s",
                    last.everyCardIndexed ? "yes" : "NO", last.log.count, last.log.first.c_str());
    }
}

void Prepare() {
    gSetting.Open();
    kv::App& opener = *gSetting.opener;
    opener.ProcessCurrencies();
    gCurrencies = opener.CurrencyIDX;

    const double before = SettledMemory();
    gCards = opener.TheMYOBFile->GetTable("cards")->RecordList->Count();
    opener.TheMYOBFile->GetTable("addr");
    opener.TheMYOBFile->GetTable("alpha");
    gRecordListBytes = StatusBytes("VmRSS") - before;
}

} // namespace

int main(int argc, char** argv) {
    try {
        Prepare();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    bench::RegisterSequentialPass("SequentialPass", gSetting.file);
    benchmark::RegisterBenchmark("CardStep", CardStep)
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    return bench::RunRecorded(argc, argv, PrintSummary);
}
