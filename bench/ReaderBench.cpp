// Speed and memory of the MYOB reader on a file of over 500 MB and 5 million
// records, in one process:
//   (a) one sequential pass over the file's bytes (the yardstick),
//   (b) opening the file and GetTable of every table (index entries a second),
//   (c) a ReadRecord pass over every record reading five bound fields,
//   (d) the same pass reading every field.
// Afterwards: each time, its ratio to (a) and the peak memory against the
// budget of the file size plus 32 bytes a record.
#include "BenchSupport.h"

#include "reader/MYOBFile.h"
#include "reader/MYOBTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

namespace {

bench::LargeFile gFile;
bench::QuietMessages gMessages;
bench::CountingLog gLog;

kv::Services QuietServices() {
    kv::Services services = kv::DefaultServices();
    services.messages = &gMessages;
    return services;
}

std::shared_ptr<kv::MYOBFile> OpenLargeFile() {
    auto file = kv::MYOBFile::OpenPath(gFile.path.string(), QuietServices(), gLog);
    if (!file || !file->IsOpen())
        throw std::runtime_error("the reader could not open " + gFile.path.string());
    return file;
}

void OpenAndGetEveryTable(benchmark::State& state) {
    std::uint64_t entries = 0;
    for (auto _ : state) {
        auto file = OpenLargeFile();
        entries = 0;
        for (const std::string& name : file->TableNames())
            entries += file->GetTable(name)->RecordList->Count();
    }
    if (entries != gFile.records)
        state.SkipWithError("the record lists do not hold every record");
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// One table copy per table of a file opened once for the read passes.
struct ReadSet {
    std::shared_ptr<kv::MYOBFile> file;
    std::vector<std::shared_ptr<kv::MYOBTable>> tables;
};

ReadSet& Tables() {
    static ReadSet set = [] {
        ReadSet made{OpenLargeFile(), {}};
        for (const std::string& name : made.file->TableNames())
            made.tables.push_back(made.file->GetTable(name));
        return made;
    }();
    return set;
}

// A pass over every record of every table, reading the chosen fields' texts
// and numbers; fieldsPerTable 0 reads every field.
void ReadPass(benchmark::State& state, std::size_t fieldsPerTable) {
    ReadSet& set = Tables();
    std::uint64_t records = 0;
    for (auto _ : state) {
        records = 0;
        std::uint64_t sum = 0;
        for (const auto& table : set.tables) {
            std::vector<std::shared_ptr<kv::MYOBField>> bound;
            for (const auto& field : table->Fields)
                if (fieldsPerTable == 0 || bound.size() < fieldsPerTable)
                    bound.push_back(table->GetNamedFieldSet(field->FieldName));
            table->rewind(false);
            while (table->ReadRecord(true, -1)) {
                ++records;
                for (const auto& field : bound)
                    sum += field->FieldValue().size() +
                           static_cast<std::uint64_t>(field->FieldValInt());
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(records),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void PrintSummary(const bench::RecordingReporter& reporter) {
    auto time = [&](const char* name) { return reporter.Time(name); };
    const auto a = time("a_SequentialPass");
    auto ratio = [](double t, double base) { return base > 0 ? t / base : 0.0; };
    std::printf("\nfile: %s, %.1f MB, %llu records\n", gFile.path.c_str(), gFile.bytes / 1e6,
                static_cast<unsigned long long>(gFile.records));
    // Fastest of five repetitions; CPU time beside wall time, the steadier one
    // on a shared machine.
    std::printf("%-24s %9s %9s %9s %9s  %s\n", "measure", "wall s", "cpu s", "ratio", "cpu ratio",
                "target");
    struct Line {
        const char* name;
        const char* target;
    };
    for (Line line :
         {Line{"a_SequentialPass", ""},
          Line{"b_OpenAndGetEveryTable", ">= 20 million index entries/s"},
          Line{"c_ReadFiveBoundFields", "ratio <= 5"}, Line{"d_ReadEveryField", "ratio <= 20"}}) {
        const auto t = time(line.name);
        std::printf("%-24s %9.3f %9.3f %9.2f %9.2f  %s\n", line.name, t.wall, t.cpu,
                    ratio(t.wall, a.wall), ratio(t.cpu, a.cpu), line.target);
    }
    const auto b = time("b_OpenAndGetEveryTable");
    std::printf("index entries per second in (b): %.1f million (%.1f million by cpu time)\n",
                ratio(static_cast<double>(gFile.records), b.wall) / 1e6,
                ratio(static_cast<double>(gFile.records), b.cpu) / 1e6);
    bench::PrintPeakMemory("peak memory", gFile, 32);
    std::printf("run-log lines written by the reader: %d\n", gLog.lines);
}

} // namespace

int main(int argc, char** argv) {
    try {
        gFile = bench::EnsureLargeFile();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    bench::RegisterSequentialPass("a_SequentialPass", gFile);
    benchmark::RegisterBenchmark("b_OpenAndGetEveryTable", OpenAndGetEveryTable)
        ->Iterations(1)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("c_ReadFiveBoundFields", ReadPass, std::size_t{5})
        ->Iterations(1)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("d_ReadEveryField", ReadPass, std::size_t{0})
        ->Iterations(1)
        ->Repetitions(5);
    return bench::RunRecorded(argc, argv, PrintSummary);
}
