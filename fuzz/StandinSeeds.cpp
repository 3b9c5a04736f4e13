// The seeds of the map parser and of the import: the shipped maps, and for each
// map a file as the steps write it (StepFiles.h) that the books accept.
#include <stdexcept>

#include "Seeds.h"
#include "ShippedMaps.h"
#include "StepFiles.h"

namespace kv::fuzz {
namespace {

using namespace kv::standin::test;

// Joins the rows as Line writes each one, with no header, so callers put the map's header in
// front. An empty list gives an empty string.
std::string Rows(const std::vector<Cells>& rows) {
    std::string text;
    for (const Cells& row : rows)
        text += Line(row);
    return text;
}

// By map name: the file an import through it starts from.
std::map<std::string, std::string> ImportFiles() {
    // Keys are the names the import fuzzer looks maps up by: a shipped file name or a ":/"
    // built-in name. Each value holds only the file text (header and rows), and WriteImportSeeds
    // puts the name line in front. The StockAdjXfer.impo entry is one row with no header line.
    return {
        {":/Account", kChartHeader + ChartRow("12000", "Petty Cash", "BK", "E")},
        {":/Build", Rows({BuildCells("WIDGET", "2", "BOLT")})},
        {"InvoiceXfer.impo", kInvoiceHeader + Rows({InvoiceCells("DI", "ACM000", "77"),
                                                    InvoiceCells("CI", "SUP000", "78")})},
        {"JnlXfer.impo",
         kJournalHeader +
             Rows({JournalCells(kRowDate, "11110", "100.00"),
                   JournalCells(kRowDate, "41000", "-100.00"),
                   AdjustmentCells(kRowDate, "11200", "-12.50", "Adj for Tax on AR"),
                   AdjustmentCells(kRowDate, "GSTREC", "12.50", "Adj for Tax on AR")})},
        {"OrderXfer.impo", kOrderHeader + Rows({OrderCells("SO", "WIDGET", "41000"),
                                                OrderCells("PO", "BOLT", "51000")})},
        {"StockAdjXfer.impo", "Spare\t51000\t"},
        {"StockXfer.impo", kStockHeader + Rows({StockItemCells("100", "WIDGET", "1.5", "0.09"),
                                                StockAdjCells("100", "0.14")})},
        {"UnPresXfer.impo", kBankItemHeader + Rows({BankItemCells("CP", "11110", "-45.00"),
                                                    BankItemCells("CR", "11110", "45.00")})},
        {"cardXfer.impo", kCardHeader + Rows({CardCells("CAT000", "Cat", "2", "0", "AUD")})},
        {"itemXfer.impo", kItemHeader + Rows({ItemCells("GEAR", "SUP000")})},
    };
}

// Journals in the other date forms, the form after the map's name.
std::string JournalIn(const std::string& form, const std::string& date) {
    // The name line carries a TAB and the date form, so the fuzzer sets that short date form
    // before importing. The row dates must be written in it, e.g. "06.30.2011" under "mm.dd.yyyy".
    return "JnlXfer.impo\t" + form + "\n" + kJournalHeader +
           Rows({JournalCells(date, "11110", "100.00"), JournalCells(date, "41000", "-100.00")});
}

} // namespace

// The map parser's corpus is the shipped map texts unchanged, each under its own file name.
void WriteMapSeeds(const std::filesystem::path& folder) {
    for (const auto& [name, text] : ShippedMapTexts())
        WriteSeed(folder, name, text);
}

void WriteImportSeeds(const std::filesystem::path& folder) {
    const std::map<std::string, std::string> files = ImportFiles();
    // Every shipped map must have an entry in ImportFiles; a map added to resources without one
    // stops the writer with an error instead of going unseeded.
    for (const auto& [name, text] : ShippedMapTexts())
        if (!files.contains(name))
            throw std::runtime_error("no import seed for the shipped map " + name);
    // Each seed is the map's name line and then its file, the form the import fuzzer splits at the
    // first line end. A built-in name drops its ":/" to make the file name, so ":/Account" is
    // written as "Account".
    for (const auto& [map, file] : files)
        WriteSeed(folder, map.starts_with(":/") ? map.substr(2) : map, map + "\n" + file);
    // These two seeds cover the other date forms. The plain JnlXfer.impo seed has no TAB and so
    // imports under the default day-first "dd/mm/yyyy" form.
    WriteSeed(folder, "JnlXfer-month-first", JournalIn("mm.dd.yyyy", "06.30.2011"));
    WriteSeed(folder, "JnlXfer-year-first", JournalIn("yyyy-mm-dd", "2011-06-30"));
}

} // namespace kv::fuzz
