// The unpresented step on small companies, with Korvane simulated in memory:
// which bank items are moved, the cells of their rows, the cut-off and what the
// step does with damaged or incomplete MYOB files.

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

// The import map name the step uses; ImportedRows reads the data imported with it.
constexpr const char* kMap = "UnPresXfer.impo";
// The header row every import starts with, even when no item is written; Column skips it, and the
// cell indices used in the tests follow this order, for example 4 for OurRef and 8 for Colour.
const Row kHeader = {"Type",   "Date", "Contra", "Amount", "OurRef",
                     "ToFrom", "Desc", "TC",     "Colour"};

// Two bank accounts under a header (chacc record IDs 2 and 3, codes 11110 and 11120).
Company BankCompany() {
    Company company;
    // Only IDs 2 and 3 carry bank items in these tests; the header account with ID 1 never does.
    company.accounts = {
        {.id = 1, .number = 1000, .name = "Bank", .subType = 1, .header = true, .parent = 0},
        {.id = 2, .number = 1110, .name = "Cheque Account", .subType = 1},
        {.id = 3, .number = 1120, .name = "Savings Account", .subType = 1},
    };
    return company;
}

// An unreconciled payment of 10.00 on the cheque account.
BankItem Payment(std::int64_t id, std::string reference, int year, int month, int day) {
    // Tests change fields of the returned item, such as kind, card, memo or account, before adding
    // it to the company.
    return {.id = id,
            .account = 2,
            .reference = std::move(reference),
            .date = myobw::JulianDay(year, month, day),
            .amount = 10};
}

class UnpresentedStepTest : public StepTest {
  protected:
    // Opens the company, runs the ledger steps and the unpresented step, as
    // a run would: from no totals.
    void Convert(const Company& company) {
        Open(company);
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        // LogTxt is cleared after the ledger steps so that LogLines shows only what the
        // unpresented step writes.
        app.LogTxt.clear();
        // Resetting makes each run start from no totals, even in tests that call Convert more than
        // once.
        app.AdjDatesIDX.reset();
        app.ProcessUnpresented();
    }

    // The rows of the data imported with kMap, header row first.
    std::vector<Row> ImportedRows() { return Rows(korvane->ImportWith(kMap).data); }

    // One cell of every row imported, in order.
    std::vector<std::string> Column(std::size_t cell) {
        std::vector<std::string> cells;
        const std::vector<Row> rows = ImportedRows();
        // Starts at 1 to pass over the header row.
        for (std::size_t i = 1; i < rows.size(); ++i)
            cells.push_back(rows[i].at(cell));
        return cells;
    }
    // Cell 4 is OurRef in kHeader's order.
    std::vector<std::string> References() { return Column(4); }
};

TEST_F(UnpresentedStepTest, UnreconciledItemsBecomeRowsWithTheirAccountAmountAndColour) {
    Company company = BankCompany();
    company.cards = {{1, "Harbour Stationers"}};
    company.memos = {{1, "Bond refund", "Bayside Property"}};
    company.bankItems = {
        {.id = 1,
         .account = 2,
         .reference = "000101",
         .card = 1,
         .date = myobw::JulianDay(2011, 3, 2),
         .amount = 100},
        {.id = 2,
         .account = 3,
         .reference = "DEP7",
         .memo = 1,
         .date = myobw::JulianDay(2011, 3, 30),
         .amount = 40,
         .kind = 2},
        // Reconciled: already in the bank's balance.
        {.id = 3,
         .account = 2,
         .reference = "000102",
         .date = myobw::JulianDay(2011, 3, 3),
         .amount = 55,
         .reconciled = myobw::JulianDay(2011, 3, 31)},
        // Not a bank item at all.
        {.id = 4,
         .account = 2,
         .reference = "JNL",
         .date = myobw::JulianDay(2011, 3, 4),
         .amount = 66,
         .kind = 0},
        // Foreign currency; the amount as the MYOB file shows it.
        {.id = 5,
         .account = 2,
         .reference = "000103",
         .date = myobw::JulianDay(2011, 4, 5),
         .amount = -12.3,
         .currency = 2},
        {.id = 6,
         .account = 3,
         .reference = "000104",
         .date = myobw::JulianDay(2011, 4, 6),
         .amount = 0.5,
         .kind = 7},
        // After the last date converted (the run's day, 15 March 2024).
        {.id = 7,
         .account = 3,
         .reference = "000105",
         .date = myobw::JulianDay(2025, 1, 1),
         .amount = 20},
    };
    Convert(company);

    EXPECT_EQ(app.LogTxt, "");
    // Item 3 (reconciled) and item 4 (kind 0) give no row; kind 2 writes CR and kind 7 writes CP;
    // the foreign item keeps its -12.30 and is coloured green; 0.5 is written as .50, with no
    // leading zero; item 7, dated 2025, takes the run's day, 15/03/2024.
    ExpectRows(
        ImportedRows(),
        {
            kHeader,
            {"CP", "02/03/2011", "11110", "100.00", "000101", "Harbour Stationers", "", "E", ""},
            {"CR", "30/03/2011", "11120", "40.00", "DEP7", "Bayside Property", "Bond refund", "E",
             ""},
            {"CP", "05/04/2011", "11110", "-12.30", "000103", "", "", "E", "green"},
            {"CP", "06/04/2011", "11120", ".50", "000104", "", "", "E", ""},
            {"CP", "15/03/2024", "11120", "20.00", "000105", "", "", "E", ""},
        });
    // The step leaves no KVUnpresented.txt in the run folder once the import is done.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVUnpresented.txt")));

    // The amounts as numbers, a deposit taken off, under the month end of the date written.
    ASSERT_TRUE(app.AdjDatesIDX);
    // Copied in iteration order; the expected pairs follow the items and not the text of the keys,
    // in which 30/04 would sort before 31/03, so the test also fixes this order.
    const std::vector<std::pair<std::string, double>> totals(app.AdjDatesIDX->begin(),
                                                             app.AdjDatesIDX->end());
    EXPECT_EQ(totals, (std::vector<std::pair<std::string, double>>{
                          {"31/03/2011@11110@C", 100},
                          {"31/03/2011@11120@C", -40},
                          {"30/04/2011@11110@C", -12.3},
                          {"30/04/2011@11120@C", 0.5},
                          {"31/03/2024@11120@C", 20},
                      }));
}

TEST_F(UnpresentedStepTest, TypeFollowsTheDepositFieldUnderEitherName) {
    // Both field names are tried on a fresh company: kind 0 gives no row, 2 gives CR, and 1 and
    // the other value tried, 9, give CP.
    for (const char* fieldName : {"Check_Deposit", "Cheque_Deposit"}) {
        Company company = BankCompany();
        company.depositFieldName = fieldName;
        for (std::int64_t kind : {0, 1, 2, 9}) {
            BankItem item = Payment(kind + 1, "kind " + std::to_string(kind), 2011, 3, 1);
            item.kind = kind;
            company.bankItems.push_back(item);
        }
        Convert(company);
        EXPECT_EQ(app.LogTxt, "") << fieldName;
        EXPECT_EQ(References(), (std::vector<std::string>{"kind 1", "kind 2", "kind 9"}))
            << fieldName;
        EXPECT_EQ(Column(0), (std::vector<std::string>{"CP", "CR", "CP"})) << fieldName;
        // The first round's imports are cleared so that the second round's checks cannot pass on
        // the first round's data.
        korvane->imports.clear();
    }
}

TEST_F(UnpresentedStepTest, PayeeIsTheCardsNameElseTheMemosAndNeverAnEarlierRecords) {
    struct Case {
        const char* reference;
        std::int64_t card, memo;
        const char* payee;
        const char* description;
    };
    // "nameless card" uses card 2, whose name is empty, so the payee falls back to the memo's; in
    // "card, memo without payee" the card's name is the payee and the memo gives only its text.
    const Case cases[] = {
        {"none", 0, 0, "", ""},
        {"memo only", 0, 1, "Memo Payee", "Memo text"},
        {"card and memo", 1, 1, "Card Name", "Memo text"},
        {"nameless card", 2, 1, "Memo Payee", "Memo text"},
        {"card, memo without payee", 1, 2, "Card Name", "Only a text"},
        // A card or memo the file lacks: nothing, not the texts read before.
        {"lost card", 99, 0, "", ""},
        {"lost memo", 1, 98, "Card Name", ""},
        {"both lost", 97, 96, "", ""},
        // A lone carriage return becomes ";"; line feeds and tabs, blanks.
        {"line breaks", 3, 3, "Two;Lines", "Tab and Line feed"},
        {"crlf", 0, 4, "", "Joined by the reader"},
    };
    Company company = BankCompany();
    company.cards = {{1, "Card Name"}, {2, ""}, {3, "Two\rLines"}};
    // Card 3 gives "Two;Lines"; memo 3's tab and line feed each become a blank, giving "Tab and
    // Line feed", and its payee goes unused because card 3 has a name; memo 4's CR LF pair becomes
    // a single blank, giving "Joined by the reader".
    company.memos = {{1, "Memo text", "Memo Payee"},
                     {2, "Only a text", ""},
                     {3, "Tab\tand\nLine feed", "Ignored"},
                     {4, "Joined by\r\nthe reader", ""}};
    // A counter that gives each item its own record ID, 1 to 10 in case order.
    std::int64_t id = 0;
    for (const Case& c : cases) {
        BankItem item = Payment(++id, c.reference, 2011, 3, 1);
        item.card = c.card;
        item.memo = c.memo;
        company.bankItems.push_back(item);
    }
    Convert(company);

    const std::vector<Row> rows = ImportedRows();
    // One header row plus one row per case; all the items share a day, and the rows are checked in
    // case order.
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rows[i + 1].at(4), cases[i].reference);
        EXPECT_EQ(rows[i + 1].at(5), cases[i].payee) << cases[i].reference;
        EXPECT_EQ(rows[i + 1].at(6), cases[i].description) << cases[i].reference;
    }
    // The reader names each missing record once.
    const std::string missing = "Warning Only: Unexpected EOF for ";
    // The missing records, in item order: "lost card" (cards), "lost memo" (memo), then "both
    // lost" (cards, then memo); the nameless card and the memo without a payee exist, so they
    // raise no warning.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              missing + "cards: possible MYOB file corruption",
                              missing + "memo: possible MYOB file corruption",
                              missing + "cards: possible MYOB file corruption",
                              missing + "memo: possible MYOB file corruption",
                          }));
}

TEST_F(UnpresentedStepTest, FileWithoutCardMemoAndCurrencyFieldsGivesPlainRowsAndNoRecordWarnings) {
    // An older file: its empty references name no record, so no card, memo or
    // currency tag is looked for and no row is marked foreign.
    Company company = BankCompany();
    // The reader reports each of these fields as missing from ctran, in the order Memo, Card,
    // Currency_Tag, as checked below.
    company.missingFields = {"ctran.Card", "ctran.Memo", "ctran.Currency_Tag"};
    company.bankItems = {Payment(1, "CHQ1", 2011, 3, 1)};
    Convert(company);
    const std::vector<Row> rows = ImportedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at(4), "CHQ1");
    EXPECT_EQ(rows[1].at(5), "");
    EXPECT_EQ(rows[1].at(6), "");
    // Cell 8 is Colour: without Currency_Tag no row is green.
    EXPECT_EQ(rows[1].at(8), "");
    // Only the reader's word on each missing field: no record is looked for.
    const std::string missing = "Warning Only: Old MYOB file is missing field in table ctran: ";
    EXPECT_EQ(LogLines(), (std::vector<std::string>{missing + "Memo", missing + "Card",
                                                    missing + "Currency_Tag"}));
}

TEST_F(UnpresentedStepTest, CutOffLeavesOutEarlierDaysAndSaysSo) {
    struct Case {
        const char* unpresDate;
        std::vector<std::string> logLines;
        std::vector<std::string> written;
    };
    // "2 Mar 2011" and "02/03/2011" are read as the same day and logged the same way; with a
    // cut-off of 1 Jan 2025 only "after" (1 Jun 2025) is kept; "soon" cannot be read, so a warning
    // is logged and nothing is excluded.
    const Case cases[] = {
        {"", {}, {"before", "on", "after"}},
        {"2 Mar 2011",
         {"--- Ignoring unpresented items dated before 2 Mar 2011 ---"},
         {"on", "after"}},
        {"02/03/2011",
         {"--- Ignoring unpresented items dated before 2 Mar 2011 ---"},
         {"on", "after"}},
        // A cut-off past the last date converted: what is left takes that date.
        {"1 Jan 2025", {"--- Ignoring unpresented items dated before 1 Jan 2025 ---"}, {"after"}},
        {"soon",
         {"Warning: No unpresented items excluded as invalid date specified-soon"},
         {"before", "on", "after"}},
    };
    Company company = BankCompany();
    company.bankItems = {Payment(1, "before", 2011, 3, 1), Payment(2, "on", 2011, 3, 2),
                         Payment(3, "after", 2025, 6, 1)};
    // The same company is converted once per case, with the cut-off set first because the step
    // reads UnpresDate when it runs.
    for (const Case& c : cases) {
        app.UnpresDate = c.unpresDate;
        korvane->imports.clear();
        Convert(company);
        EXPECT_EQ(LogLines(), c.logLines) << c.unpresDate;
        EXPECT_EQ(References(), c.written) << c.unpresDate;
        // "after" (1 Jun 2025) lies past the run's day, so in every case the last row carries
        // 15/03/2024.
        EXPECT_EQ(ImportedRows().back().at(1), "15/03/2024") << c.unpresDate;
    }
}

TEST_F(UnpresentedStepTest, ItemOnAnAccountOutsideTheChartIsLoggedAndLeftOutOfTheTotals) {
    Company company = BankCompany();
    company.bankItems = {Payment(1, "kept", 2011, 3, 1), Payment(2, "lost", 2011, 3, 2)};
    // Record ID 77 matches no account of BankCompany, whose IDs are 1 to 3.
    company.bankItems[1].account = 77;
    Convert(company);
    EXPECT_EQ(References(), std::vector<std::string>{"kept"});
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Unpresented bank item lost (ctran record 2) "
                                                   "left out: no account has the record ID 77"});
    ASSERT_TRUE(app.AdjDatesIDX);
    // Only the kept item is counted: a single key, holding 10 as the cheque account's March total.
    EXPECT_EQ(app.AdjDatesIDX->Count(), 1u);
    EXPECT_EQ(app.AdjDatesIDX->Value("31/03/2011@11110@C"), 10);
}

TEST_F(UnpresentedStepTest, MissingTablesAreLoggedOnceAndGiveEmptyTexts) {
    struct Case {
        const char* table;
        std::string logLine;
        std::vector<Row> rows; // the OurRef, ToFrom and Desc cells; none: no import
    };
    // Without ctran nothing is imported; without memo, the card item keeps its card name and the
    // memo-only item has no texts; without cards, both items take the memo's payee and text.
    const Case cases[] = {
        {"ctran", "The MYOB file has no ctran table: no bank item is converted", {}},
        {"memo",
         "The MYOB file has no memo table: bank items are converted without memo texts",
         {{"card", "Card Name", ""}, {"memo", "", ""}}},
        {"cards",
         "The MYOB file has no cards table: bank items are converted without card names",
         {{"card", "Memo Payee", "Memo text"}, {"memo", "Memo Payee", "Memo text"}}},
    };
    for (const Case& c : cases) {
        Company company = BankCompany();
        company.cards = {{1, "Card Name"}};
        company.memos = {{1, "Memo text", "Memo Payee"}};
        company.bankItems = {Payment(1, "card", 2011, 3, 1), Payment(2, "memo", 2011, 3, 1)};
        company.bankItems[0].card = 1;
        company.bankItems[0].memo = 1;
        company.bankItems[1].memo = 1;
        company.missingTables = {c.table};
        korvane->imports.clear();
        Convert(company);

        EXPECT_EQ(LogLines(), std::vector<std::string>{c.logLine}) << c.table;
        if (c.rows.empty()) {
            // When ctran is missing there is neither an import nor any totals.
            EXPECT_FALSE(korvane->Imported(kMap)) << c.table;
            EXPECT_FALSE(app.AdjDatesIDX) << c.table;
            continue;
        }
        std::vector<Row> texts;
        for (const Row& row : ImportedRows())
            if (row.at(0) != "Type")
                texts.push_back({row.at(4), row.at(5), row.at(6)});
        EXPECT_EQ(texts, c.rows) << c.table;
    }
}

TEST_F(UnpresentedStepTest, NoUnreconciledItemStillImportsTheHeader) {
    Company company = BankCompany();
    company.bankItems = {Payment(1, "done", 2011, 3, 1)};
    // Reconciled within the month, so the only item is not unpresented.
    company.bankItems[0].reconciled = myobw::JulianDay(2011, 3, 31);
    Convert(company);
    // The header row is still imported though no item is written, and AdjDatesIDX stays empty.
    ExpectRows(ImportedRows(), {kHeader});
    EXPECT_FALSE(app.AdjDatesIDX);
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVUnpresented.txt")));
}

TEST_F(UnpresentedStepTest, FileThatCannotBeMadeEndsTheStepWithoutAnImport) {
    Company company = BankCompany();
    company.bankItems = {Payment(1, "kept", 2011, 3, 1)};
    // Opens the company and runs the ledger steps directly instead of calling Convert, so the
    // folder can be made before the unpresented step runs.
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    // A folder standing at the file's name makes creating KVUnpresented.txt fail.
    std::filesystem::create_directory(InRunFolder("KVUnpresented.txt"));
    app.ProcessUnpresented();
    // The failure goes to services.messages, and the step stops before importing anything or
    // keeping totals.
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{"Could not create file: KVUnpresented.txt"}));
    EXPECT_FALSE(korvane->Imported(kMap));
    EXPECT_FALSE(app.AdjDatesIDX);
}

} // namespace
} // namespace kv::test
