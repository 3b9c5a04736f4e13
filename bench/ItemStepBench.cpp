// Speed of the item step on the large file: the writing of its three import
// files (products, opening stock journals, build components) from the MYOB
// tables alpha, items and auto, without the imports. Target: at least 300,000
// items a second of CPU time.
#include "BenchSupport.h"

#include "app/ImportFile.h"
#include "convert/cards_items/AlphaTexts.h"
#include "convert/cards_items/BuildComponents.h"
#include "convert/cards_items/ItemsFile.h"
#include "convert/cards_items/OpeningStock.h"
#include "convert/ledger/ChartOfAccounts.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

using namespace kv::cards_items;

bench::LargeFile gFile;
bench::QuietMessages gMessages;
bench::CountingLog gLog;

// What the ledger steps leave for the item step, made once from the file's chart.
struct RunState {
    std::shared_ptr<kv::MYOBFile> file;
    kv::ledger::ChartIndexes chart;
    kv::TextDict supplierIDX;
    std::string periodEnd = "30/06/2011";
};

RunState& State() {
    static RunState state = [] {
        RunState made;
        kv::Services services = kv::DefaultServices();
        services.messages = &gMessages;
        made.file = kv::MYOBFile::OpenPath(gFile.path.string(), services, gLog);
        if (!made.file || !made.file->IsOpen())
            throw std::runtime_error("the reader could not open " + gFile.path.string());
        auto chacc = made.file->GetTable("chacc");
        const kv::ledger::AccountFields fields(*chacc);
        kv::TextDict taxIDX;
        for (const char* id : {"0", "1", "2"})
            taxIDX.Set(id, "E");
        kv::ImportFile chart("KVChoat", (bench::BenchFolder() / "bench-KVChoat.txt").string());
        made.chart = kv::ledger::WriteChartOfAccounts(gLog, *chacc, fields, taxIDX, "E", chart);
        chart.Close();
        std::filesystem::remove(chart.Path());
        made.supplierIDX.Set("1", "SUP001");
        made.supplierIDX.Set("2", "SUP002");
        return made;
    }();
    return state;
}

// An import file as App::makeFile makes it, in the benchmark's folder.
std::unique_ptr<kv::ImportFile> MakeFile(const std::string& baseName, const std::string& header) {
    auto file = std::make_unique<kv::ImportFile>(
        baseName, (bench::BenchFolder() / ("bench-" + baseName + ".txt")).string());
    if (!header.empty())
        file->WriteLine(kv::ReplaceAll(header, ",", "\t"));
    return file;
}

// The item step up to its imports: the tables, the build list, the three files.
void WriteItemFiles(benchmark::State& state) {
    RunState& run = State();
    std::uint64_t items = 0;
    for (auto _ : state) {
        AlphaTexts alpha(gLog, run.file->GetTable("alpha"));
        auto itemsTable = run.file->GetTable("items");
        const ItemFields fields(*itemsTable);
        auto autoTable = run.file->GetTable("auto");
        const BuildList builds = ReadBuildList(*autoTable);

        auto itemsFile = MakeFile(kItemsFileName, ItemsFileHeader(alpha));
        auto stockFile = MakeFile(kStockFileName, kStockFileHeader);
        OpeningStock stock(run.periodEnd, run.chart.AccountIDX, *stockFile);
        const ChartLookups chart{run.chart.AccountIDX, run.chart.COGSAccts, run.chart.SalesAccts,
                                 run.chart.BankIDX, run.chart.StockAccountCode};
        ItemsWritten written = WriteItems(
            gLog, *itemsTable, fields, {alpha, builds, chart, run.supplierIDX}, *itemsFile, stock);
        stock.Finish();
        itemsFile->Close();
        stockFile->Close();

        auto buildFile = MakeFile(kBuildFileName, "");
        WriteBuildComponents(gLog, builds, written.ProdIDX, *buildFile);
        buildFile->Close();

        items = written.ProdIDX.Count();
        for (const auto* file : {itemsFile.get(), stockFile.get(), buildFile.get()})
            std::filesystem::remove(file->Path());
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char** argv) {
    try {
        gFile = bench::EnsureLargeFile();
        State();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    benchmark::RegisterBenchmark("e_WriteItemFiles", WriteItemFiles)
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nitems/s is by CPU time; target: at least 300,000 items a second\n");
    std::printf("run-log lines written: %d\n", gLog.lines);
    benchmark::Shutdown();
    return 0;
}
