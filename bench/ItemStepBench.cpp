// Speed of the item step on the large file: its three import files (products,
// opening stock journals, build components) written from the MYOB tables
// alpha, items and auto, for a Korvane that accepts every import at once.
// Afterwards: items a second of CPU time against 300,000, beside the
// yardstick pass over the file, which tells how fast the machine is at the
// time.
#include "StepSetting.h"

#include "app/ImportFile.h"
#include "convert/ledger/ChartOfAccounts.h"
#include "platform/KorvaneRequests.h"
#include "platform/SafeFiles.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

bench::StepSetting gSetting;
// What the chart and card steps leave for the item step, made once.
kv::ledger::ChartIndexes gChart;
kv::TextDict gSupplierIDX;
const std::string kPeriodEnd = "30/06/2011";

struct Measure {
    std::size_t items = 0;
    bench::LogLines log;
    // Each import the step sent: the file's name, or the text's map.
    std::string imports;
};
Measure gLast;

// The chart's indexes from the file's chacc, as the chart step makes them;
// its import file is only written on the way.
void MakeChartIndexes() {
    kv::App& opener = *gSetting.opener;
    opener.TaxCodeStd = "S";
    opener.TaxCodeExempt = "E";
    opener.ProcessTaxTable();
    auto chacc = opener.TheMYOBFile->GetTable("chacc");
    const kv::ledger::AccountFields fields(*chacc);
    const std::filesystem::path chartFile = bench::BenchFolder() / "bench-KVChoat.txt";
    std::filesystem::remove(chartFile);
    kv::ImportFile chart("KVChoat", chartFile.string(),
                         kv::CreateNewFile(AT_FDCWD, chartFile, 0600));
    gChart = kv::ledger::WriteChartOfAccounts(opener, *chacc, fields, opener.TaxIDX,
                                              opener.TaxCodeExempt, chart);
    chart.Close();
    std::filesystem::remove(chart.Path());
    gSupplierIDX.Set("1", "SUP001");
    gSupplierIDX.Set("2", "SUP002");
}

// An App as the run has it when the item step starts.
std::unique_ptr<kv::App> ReadyApp() {
    std::unique_ptr<kv::App> app = gSetting.ReadyApp();
    app->AccountIDX = gChart.AccountIDX;
    app->BankIDX = gChart.BankIDX;
    app->SalesAccts = gChart.SalesAccts;
    app->COGSAccts = gChart.COGSAccts;
    app->StockAccountCode = gChart.StockAccountCode;
    app->CurrPerEndDateStr = kPeriodEnd;
    app->SupplierIDX = gSupplierIDX;
    return app;
}

std::string ImportsSince(std::size_t firstRequest) {
    std::string imports;
    const auto& sent = gSetting.korvane->sent;
    for (std::size_t i = firstRequest; i < sent.size(); ++i)
        if (sent[i].eventID == kv::korvane::kImport.eventID) {
            const kv::EventItem& data = sent[i].params.at(0).items.at(0);
            imports += (imports.empty() ? "" : ", ") +
                       (data.kind == kv::EventItem::Kind::File
                            ? std::filesystem::path(data.text).filename().string()
                            : "a line with map " + sent[i].params.at(1).items.at(0).text);
        }
    return imports;
}

void ItemStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<kv::App> app = ReadyApp();
        gSetting.opener->LogTxt.clear();
        const std::size_t firstRequest = gSetting.korvane->sent.size();
        state.ResumeTiming();
        app->ProcessItemsFile();
        state.PauseTiming();
        gLast = {app->ProdIDX.Count(), bench::SummariseLog(gSetting.opener->LogTxt + app->LogTxt),
                 ImportsSince(firstRequest)};
        app.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(gLast.items);
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(gLast.items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void PrintSummary(const bench::RecordingReporter& reporter) {
    std::printf("\nfile: %s, %.1f MB, %zu items\n", gSetting.file.path.c_str(),
                gSetting.file.bytes / 1e6, gLast.items);
    // The fastest of five repetitions.
    const double cpu = reporter.Time("ItemStep").cpu,
                 yardstick = reporter.Time("SequentialPass").cpu;
    const double rate = cpu > 0 ? static_cast<double>(gLast.items) / cpu : 0;
    std::printf("item step (KVItems, KVStock and KVAuto written, imports accepted at once): %.3f "
                "s of CPU, %.0f items/s (target >= 300000: %s); %.2f times the sequential pass "
                "over the file (%.3f s)\n",
                cpu, rate, rate >= 300000 ? "met" : "MISSED", yardstick > 0 ? cpu / yardstick : 0,
                yardstick);
    std::printf("imports: %s\nrun-log lines (reader's and step's): %zu\n%s", gLast.imports.c_str(),
                gLast.log.count, gLast.log.first.c_str());
}

} // namespace

int main(int argc, char** argv) {
    try {
        gSetting.Open();
        MakeChartIndexes();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    bench::RegisterSequentialPass("SequentialPass", gSetting.file);
    benchmark::RegisterBenchmark("ItemStep", ItemStep)
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    return bench::RunRecorded(argc, argv, PrintSummary);
}
