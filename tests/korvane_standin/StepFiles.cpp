#include "StepFiles.h"

namespace kv::standin::test {
namespace {

// The headings of a card: two addresses, each addr fields 5 to 17 with the
// street in three parts, between the card's own.
Cells CardHeadings() {
    // Fifteen headings per address, matching kCardAddressCells, so each of CardCells' numbered
    // texts falls under its own heading.
    const Cells address = {"addr.String1", "addr.String1.2",    "addr.String1.3", "addr.City",
                           "addr.State",   "addr.Postcode",     "addr.Country",   "addr.Phone1",
                           "addr.Phone2",  "addr.Phone3",       "addr.Fax",       "addr.Email",
                           "addr.WWW",     "addr.Contact_Name", "addr.Salutation"};
    // 4 card headings, the address headings twice, and 2 more give 36.
    Cells headings = {"Code", "Name", "custType", "Supptype"};
    for (int i = 0; i < 2; ++i)
        headings.insert(headings.end(), address.begin(), address.end());
    headings.insert(headings.end(), {"alpha.String1", "Currency"});
    return headings;
}

} // namespace

// The column counts from 1; 0 wraps to a huge index and, like a column past the end, makes at
// throw std::out_of_range.
Cells With(Cells cells, std::size_t column, std::string text) {
    cells.at(column - 1) = std::move(text);
    return cells;
}

const std::string kJournalHeader = "date\tdesc\tAcct\tAmt\tUser1\n";

Cells JournalCells(const std::string& date, const std::string& account, const std::string& amount) {
    return {date, "June from MYOB for month ending " + date, account, amount, "June"};
}

Cells AdjustmentCells(const std::string& date, const std::string& account,
                      const std::string& amount, const std::string& description) {
    // The date fills both the first and the fifth cell.
    return {date, "Adj on Outstanding Transactions", account, amount, date, description};
}

const std::string kCardHeader = Line(CardHeadings());

Cells CardCells(const std::string& code, const std::string& name, const std::string& customer,
                const std::string& supplier, const std::string& currency) {
    Cells cells = {code, name, customer, supplier};
    // Texts run "A1 ACM000 1" to "A1 ACM000 15", then the same with "A2", making 34 cells with the
    // four above.
    for (const char* address : {"A1 ", "A2 "})
        for (std::size_t i = 1; i <= kCardAddressCells; ++i)
            cells.push_back(address + code + " " + std::to_string(i));
    cells.push_back("Notes of " + code);
    cells.push_back(currency);
    cells.push_back(""); // after the last TAB
    return cells;
}

// 21 headings, the line ending with a TAB before its line end, as ItemCells' empty 22nd cell
// gives.
const std::string kItemHeader =
    "Code\tDesc\tCogAcct\tSalesAcct\tStockAcct\tSellUnit\tSellPrice\tBuyPrice\tReorderQty\t"
    "Supplier\tMinLvl\tType\talpha.String1\talpha.String2\talpha.String3\talpha.String4\t"
    "alpha.String5\talpha.String6\talpha.String7\tuseDescription\tColour\t\n";

Cells ItemCells(const std::string& code, const std::string& supplier) {
    // 51000, 41000 and 11300 are the Purchases, Sales and Inventory accounts of BooksChart;
    // supplier may be empty, as for BOLT.
    return {code, "Item " + code, "51000", "41000", "11300", "ea", "12.50", "5.00",
            "10", supplier,       "2",     "P",     "T1",    "T2", "T3",    "T4",
            "T5", "T6",           "T7",    "1",     "RED",   ""};
}

const std::string kStockHeader = "ref\tDate\tAcct\tCode\tQty\tUnitVal\n";

Cells StockItemCells(const std::string& ref, const std::string& code, const std::string& quantity,
                     const std::string& unitValue) {
    // Seven cells, the last empty, so the row ends with a TAB after the six headings.
    return {ref, kRowDate, "11300", code, quantity, unitValue, ""};
}

Cells StockAdjCells(const std::string& ref, const std::string& total) {
    // Quantity -1 against the StockAdj product, with the total as its unit value.
    return {ref, kRowDate, "11300", "StockAdj", "-1", total, "Opening stock of " + total};
}

Cells BuildCells(const std::string& product, const std::string& quantity,
                 const std::string& component) {
    return {product, quantity, component};
}

const std::string kInvoiceHeader = "Type\tName\tDate\tOurref\tTheirRef\tCurrency\tOutStanding\t"
                                   "TaxCode\tTax\tDescription\tacct\tcolour\n";

Cells InvoiceCells(const std::string& type, const std::string& card, const std::string& number) {
    // 11200 is Trade Debtors in BooksChart.
    return {type,    card,     kRowDate, number,  "T-" + number,
            "USD",   "110.00", "G",      "10.00", "Invoice Amt: 120.00USD@0.75",
            "11200", "Green"};
}

const std::string kBankItemHeader =
    "Type\tDate\tContra\tAmount\tOurRef\tToFrom\tDesc\tTC\tColour\n";

Cells BankItemCells(const std::string& type, const std::string& account,
                    const std::string& amount) {
    return {type, kRowDate, account, amount, "1001", "Acme", "Cheque", "E", "green"};
}

const std::string kOrderHeader = "Type\tName\tDate\tOurref\tTheirRef\tDescription\tQty\tProdCode\t"
                                 "Acct\tPrice\tDisc\tLineDesc\n";

Cells OrderCells(const std::string& type, const std::string& product, const std::string& account) {
    // Fourteen cells under twelve headings: the last two repeat the quantity and the price.
    return {type,    "ACM000", kRowDate, "55", "PO-9",         "From MYOB", "6.00",
            product, account,  "12.50",  "5",  "Blue widgets", "6.00",      "12.50"};
}

std::string ChartRow(const std::string& code, const std::string& name, const std::string& type,
                     const std::string& taxCode, const std::string& pl,
                     const std::string& isHeader) {
    // Fifteen columns, as in kChartHeader: the empty deptgroup, cat and the seven from AcctsCode
    // to comments come from the runs of TABs.
    return code + "\t" + name + "\t" + type + "\t\t" + taxCode + "\t\t" + pl + "\t\t\t\t\t\t\t\t" +
           isHeader + "\n";
}

std::string BooksChart() {
    // Only 10000 is a header row, and only 41000 and 51000 carry PL.
    return std::string(kChartHeader) + ChartRow("10000", "Assets", "CA", "", "", "1") +
           ChartRow("11110", "Cheque Account", "BK", "*") +
           ChartRow("11200", "Trade Debtors", "CA", "E") +
           ChartRow("11300", "Inventory", "CA", "E") +
           ChartRow("21200", "Trade Creditors", "CL", "E") +
           ChartRow("41000", "Sales", "IN", "G", "PL") +
           ChartRow("51000", "Purchases", "CS", "G", "PL");
}

std::vector<BookImport> BookImports() {
    // WIDGET names SUP000 as its supplier, which the card import before it makes; StockAdj and
    // Misc come as one-line texts.
    return {{":/Account", BooksChart(), false},
            {"cardXfer.impo",
             kCardHeader + Line(CardCells("ACM000", "Acme", "2", "0")) +
                 Line(CardCells("SUP000", "Supplies Ltd", "0", "2", "NZD")),
             false},
            {"itemXfer.impo",
             kItemHeader + Line(ItemCells("WIDGET", "SUP000")) + Line(ItemCells("BOLT", "")),
             false},
            {"StockAdjXfer.impo", "StockAdj\t51000\t11300", true},
            {"StockAdjXfer.impo", "Misc\t51000\t41000", true}};
}

} // namespace kv::standin::test
