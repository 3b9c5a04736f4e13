#pragma once
// The import files and one-line texts as the conversion steps write them, cell
// by cell: headers and rows written by hand, for the stand-in's tests. A row is
// a list of cells; a row that ends with a TAB has an empty last cell.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/convert/support/ImportRows.h"

namespace kv::standin::test {

using Cells = std::vector<std::string>;

// The cells joined by TABs, and a line end.
using kv::test::Line;
// The cells with the one at column (counted from 1) replaced by text.
Cells With(Cells cells, std::size_t column, std::string text);

// KVJnl and KVAdj: five headings; journal rows of five cells, adjustment rows
// of six (the sixth the description).
extern const std::string kJournalHeader;
Cells JournalCells(const std::string& date, const std::string& account, const std::string& amount);
Cells AdjustmentCells(const std::string& date, const std::string& account,
                      const std::string& amount, const std::string& description);

// KVCards: 36 headings; rows of 37 cells, the last empty. Every cell of the two
// addresses and the notes holds a text of its own ("A1 street1", "A2 city", ...).
extern const std::string kCardHeader;
Cells CardCells(const std::string& code, const std::string& name, const std::string& customer,
                const std::string& supplier, const std::string& currency = "");
inline constexpr std::size_t kCardAddressCells = 15;

// KVItems: 21 headings and rows of 21 cells, each line ending with a TAB.
extern const std::string kItemHeader;
Cells ItemCells(const std::string& code, const std::string& supplier);

// KVStock: six headings; item rows of six cells and a TAB, StockAdj lines of seven.
extern const std::string kStockHeader;
Cells StockItemCells(const std::string& ref, const std::string& code, const std::string& quantity,
                     const std::string& unitValue);
Cells StockAdjCells(const std::string& ref, const std::string& total);

// KVAuto: no header; built product, quantity, component.
Cells BuildCells(const std::string& product, const std::string& quantity,
                 const std::string& component);

// KVInvoices: twelve headings and twelve cells.
extern const std::string kInvoiceHeader;
Cells InvoiceCells(const std::string& type, const std::string& card, const std::string& number);

// KVUnpresented: nine headings and nine cells.
extern const std::string kBankItemHeader;
Cells BankItemCells(const std::string& type, const std::string& account, const std::string& amount);

// KVOrders: twelve headings; rows of fourteen cells.
extern const std::string kOrderHeader;
Cells OrderCells(const std::string& type, const std::string& product, const std::string& account);

// The date every row above carries, in the tests' short date form.
inline constexpr const char* kRowDate = "30/06/2011";

// The header line of the chart of accounts file.
inline constexpr const char* kChartHeader =
    "acctCode\tname\ttype\tdeptgroup\ttaxcode\tcat\tPL\tAcctsCode\tcat2\tcat3\tcat4\t"
    "bankacctnum\tcolour\tcomments\tisheader(0/1)\n";

// One line of the chart of accounts file.
std::string ChartRow(const std::string& code, const std::string& name, const std::string& type,
                     const std::string& taxCode, const std::string& pl = "",
                     const std::string& isHeader = "0");

// The books the stand-in's tests and its import fuzzer start from, in a
// document made with the stand-in's own tax codes (G, E) and control accounts
// (PL, SETUP, GSTPAID, GSTREC):
//   accounts  10000 (a header), 11110 (bank), 11200, 11300, 21200, 41000, 51000
//   cards     ACM000 (customer), SUP000 (supplier)
//   products  WIDGET and BOLT (item rows), StockAdj and Misc (one-line texts)
std::string BooksChart();
// The imports that make them, in order.
struct BookImport {
    std::string map;
    std::string data;
    bool oneLineText; // the request carries the data itself, not a file
};
std::vector<BookImport> BookImports();

} // namespace kv::standin::test
