// The whole conversion of a large company (at least 800 MB: 200,000 cards,
// 100,000 items with opening stock, 2 million bank transactions, a million
// documents and 3 million document lines) by App::ProcessAll against the
// Korvane stand-in, a child process, with the 2000 ms pauses answered at once.
// Prints, for each run (--runs N, default 1):
//   the raw sequential pass over the file's bytes (the yardstick, fastest of 3);
//   the converter's CPU time per step and in total, its time in Korvane
//   requests apart, and the ratio of the rest to the raw pass (target <= 10);
//   the requests by kind, and each import's rows a second (target >= 200,000);
//   the order step's request wall time (target <= 6 s);
//   the median wall time of an Eval round trip over the kept link, measured
//   apart before the run (target <= 20 us);
//   the converter's peak memory (target <= the file + 64 bytes a record);
//   what the Korvane document holds afterwards and the run log's first lines.
#include "BenchSupport.h"
#include "EvalRoundTrip.h"
#include "RunClock.h"
#include "TimedTransport.h"

#include "StandinProcess.h"
#include "app/App.h"
#include "bridge/KorvaneApplication.h"
#include "platform/DateText.h"
#include "platform/KorvaneRequests.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "tests/support/FakeServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using bench::RequestTimes;
using bench::Stopwatch;

class LastStatus : public kv::StatusLabel {
  public:
    void SetText(const std::string& value) override { text = value; }
    void Repaint() override {}
    std::string text;
};

struct Seconds {
    double wall = 0, cpu = 0, system = 0;
};

// The raw pass over the file's bytes; the fastest of three.
Seconds RawPass(const std::filesystem::path& path) {
    Seconds fastest;
    for (int pass = 0; pass < 3; ++pass) {
        const Stopwatch watch;
        const std::uint64_t sum = bench::SumOfBytes(path);
        const Seconds spent{watch.Wall(), watch.Cpu(), watch.System()};
        if (sum == 1)
            std::printf(" "); // keeps the sum from being optimised away
        if (pass == 0 || spent.cpu < fastest.cpu)
            fastest = spent;
    }
    return fastest;
}

struct StepFigures {
    std::string operation;
    Seconds time;
    RequestTimes requests;
    std::size_t logLines = 0;
};

RequestTimes Minus(const RequestTimes& after, const RequestTimes& before) {
    return {after.count - before.count, after.wall - before.wall, after.cpu - before.cpu};
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The run's steps, each timed with the requests it sends.
std::vector<kv::RunStep> TimedSteps(bench::TimedTransport& transport,
                                    std::vector<StepFigures>& figures) {
    std::vector<kv::RunStep> steps = kv::ConversionSteps();
    for (kv::RunStep& step : steps)
        step.call = [call = step.call, operation = step.operation, &transport,
                     &figures](kv::App& app, kv::StatusLabel& status) {
            const RequestTimes before = transport.total;
            const std::size_t linesBefore = LineCount(app.LogTxt);
            const Stopwatch watch;
            const bool goOn = call(app, status);
            figures.push_back({operation,
                               {watch.Wall(), watch.Cpu(), watch.System()},
                               Minus(transport.total, before),
                               LineCount(app.LogTxt) - linesBefore});
            return goOn;
        };
    return steps;
}

std::int64_t CountRows(const std::filesystem::path& document, const std::string& table) {
    sqlite3* db = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open_v2(document.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "SELECT count(*) FROM " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

void PrintSteps(const std::vector<StepFigures>& steps, const Seconds& raw) {
    std::printf("\n%-24s %9s %9s %9s %9s %10s %10s %11s %9s\n", "step", "wall s", "cpu s",
                "of it sys", "requests", "req wall s", "req cpu s", "cpu outside", "log lines");
    StepFigures total{"total", {}, {}, 0};
    for (const StepFigures& step : steps) {
        std::printf("%-24s %9.3f %9.3f %9.3f %9llu %10.3f %10.3f %11.3f %9zu\n",
                    step.operation.c_str(), step.time.wall, step.time.cpu, step.time.system,
                    static_cast<unsigned long long>(step.requests.count), step.requests.wall,
                    step.requests.cpu, step.time.cpu - step.requests.cpu, step.logLines);
        total.time.wall += step.time.wall;
        total.time.cpu += step.time.cpu;
        total.time.system += step.time.system;
        total.requests.Add(step.requests);
        total.logLines += step.logLines;
    }
    const double outside = total.time.cpu - total.requests.cpu;
    std::printf("%-24s %9.3f %9.3f %9.3f %9llu %10.3f %10.3f %11.3f %9zu\n", "total",
                total.time.wall, total.time.cpu, total.time.system,
                static_cast<unsigned long long>(total.requests.count), total.requests.wall,
                total.requests.cpu, outside, total.logLines);
    const double ratio = raw.cpu > 0 ? outside / raw.cpu : 0;
    std::printf("converter CPU outside requests / raw pass CPU: %.3f / %.3f = %.2f "
                "(target <= 10: %s); against the raw pass's wall time: %.2f\n",
                outside, raw.cpu, ratio, ratio <= 10 ? "met" : "MISSED",
                raw.wall > 0 ? outside / raw.wall : 0);
}

// The order step asks Korvane once for every item line: its requests are
// most of a large run's time in the link.
constexpr const char* kOrderStep = "ProcessOrders";
constexpr double kOrderRequestTarget = 6.0; // seconds of request wall time

void PrintOrderRequests(const std::vector<StepFigures>& steps) {
    for (const StepFigures& step : steps)
        if (step.operation == kOrderStep)
            std::printf("order step's requests: %llu, %.3f s wall (target <= %.0f s: %s)\n",
                        static_cast<unsigned long long>(step.requests.count), step.requests.wall,
                        kOrderRequestTarget,
                        step.requests.wall <= kOrderRequestTarget ? "met" : "MISSED");
}

constexpr int kRoundTrips = 20'000;
constexpr double kRoundTripTarget = 20.0; // microseconds, the median

// The median wall time of one Eval round trip over the kept link.
void PrintEvalRoundTrip(const kv::test::StandinProcess& standin) {
    const auto transport = standin.Transport();
    const double median = bench::MedianEvalRoundTrip(*transport, kRoundTrips);
    std::printf("\nEval round trip over the kept link, %d requests on %llu connection(s): "
                "median %.1f us wall (target <= %.0f us: %s)\n",
                kRoundTrips, static_cast<unsigned long long>(transport->ConnectionsMade()), median,
                kRoundTripTarget, median <= kRoundTripTarget ? "met" : "MISSED");
}

void PrintRequests(const bench::TimedTransport& transport) {
    std::printf("\n%-12s %9s %10s %10s %12s\n", "request", "count", "wall s", "cpu s",
                "wall us each");
    for (const auto& [kind, times] : transport.byKind)
        std::printf("%-12s %9llu %10.3f %10.3f %12.1f\n", kind.c_str(),
                    static_cast<unsigned long long>(times.count), times.wall, times.cpu,
                    times.count ? times.wall / static_cast<double>(times.count) * 1e6 : 0);
}

// A one-row import measures the request, not the stand-in's rate: the target
// is for imports of at least this many rows.
constexpr std::int64_t kRateRows = 10'000;

void PrintImports(const bench::TimedTransport& transport) {
    std::printf("\n%-20s %10s %9s %12s  %s\n", "import (map)", "rows", "wall s", "rows/s",
                "target >= 200000 rows/s");
    for (const bench::ImportTime& import : transport.imports) {
        const double rate = import.wall > 0 ? static_cast<double>(import.rows) / import.wall : 0;
        const char* verdict = !import.accepted          ? "REFUSED"
                              : import.rows < kRateRows ? "(small import)"
                              : rate >= 200'000         ? "met"
                                                        : "MISSED";
        std::printf("%-20s %10lld %9.3f %12.0f  %s\n", import.map.c_str(),
                    static_cast<long long>(import.rows), import.wall, rate, verdict);
    }
}

void PrintDocument(const std::filesystem::path& document) {
    std::printf("\nthe Korvane document holds:");
    for (const char* table : {"account", "card", "product", "stock_line", "build_component",
                              "bank_item", "invoice", "order_line", "journal_line"})
        std::printf(" %s %lld,", table, static_cast<long long>(CountRows(document, table)));
    std::printf("\n");
}

void PrintLog(const std::string& log, const std::string& status) {
    const std::vector<std::string> lines = kv::Split(log, "\n");
    std::printf("status at the end: \"%s\"; run log: %zu lines; the first:\n", status.c_str(),
                LineCount(log));
    for (std::size_t i = 0; i < lines.size() && i < 8; ++i)
        if (!lines[i].empty())
            std::printf("  %s\n", lines[i].substr(0, 160).c_str());
}

void RunOnce(const bench::LargeFile& file, const Seconds& raw) {
    kv::test::StandinProcess standin;
    PrintEvalRoundTrip(standin);
    setenv("KORVANE_SOCKET", standin.SocketPath().c_str(), 1);
    const auto link = standin.Transport();
    auto transport = std::make_shared<bench::TimedTransport>(link);

    static bench::QuietMessages messages;
    // Answers the pauses at once.
    static kv::test::FakeServices noPause;
    kv::Services services = kv::DefaultServices();
    services.messages = &messages;
    services.pauser = &noPause;
    kv::App app(services);
    kv::RegisterApp(&app);

    const Stopwatch opening;
    app.TheMYOBFile = kv::MYOBFile::OpenPath(file.path.string(), services, app);
    if (!app.TheMYOBFile || !app.TheMYOBFile->IsOpen())
        throw std::runtime_error("the reader could not open " + file.path.string());
    std::printf("\nopening the MYOB file (before the run): %.3f s wall, %.3f s cpu (%.3f s of it "
                "sys)\n",
                opening.Wall(), opening.Cpu(), opening.System());
    app.kv = std::make_shared<kv::KorvaneApplication>(transport, messages);
    app.MYOBEndDate = kv::Date(2011, 6, 30);

    std::filesystem::path document = file.path;
    document.replace_extension(".korvane");
    // The run replaces no document it did not make: one an interrupted earlier
    // run of the benchmark left is the benchmark's own to clear.
    std::error_code ignored;
    std::filesystem::remove(document, ignored);

    std::vector<StepFigures> steps;
    app.runSteps = TimedSteps(*transport, steps);
    LastStatus status;
    app.ProcessAll(status);

    PrintSteps(steps, raw);
    PrintOrderRequests(steps);
    PrintRequests(*transport);
    std::printf("the run's requests went over %llu connection(s)\n",
                static_cast<unsigned long long>(link->ConnectionsMade()));
    PrintImports(*transport);
    std::printf("\n");
    bench::PrintPeakMemory("converter peak memory", file, 64);
    PrintDocument(document);
    PrintLog(app.LogTxt, status.text);
    std::filesystem::remove(document, ignored);
    unsetenv("KORVANE_SOCKET");
}

} // namespace

int main(int argc, char** argv) {
    int runs = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
    try {
        kv::SetDateLocale({kv::DateOrder::DayMonthYear, '/'});
        const bench::LargeFile file = bench::EnsureLargeCompany();
        std::printf("file: %s, %.1f MB, %llu records\n", file.path.c_str(), file.bytes / 1e6,
                    static_cast<unsigned long long>(file.records));
        const Seconds raw = RawPass(file.path);
        std::printf("raw sequential pass over the file's bytes (fastest of 3): %.3f s wall, "
                    "%.3f s cpu\n",
                    raw.wall, raw.cpu);
        for (int run = 1; run <= runs; ++run) {
            std::printf("\n=== run %d of %d ===\n", run, runs);
            RunOnce(file, raw);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
