// The unpresented and adjustments steps on the sample company against the
// Korvane stand-in: every bank item reaches the document, and the month-end
// adjustments bring every account back to the balance it had before them.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/convert/support/StandinStepTest.h"

namespace kv::test {
namespace {

using Table = std::vector<std::vector<std::string>>;

// The log line the refused-import test looks for, with a trailing newline, to show that the
// month-end adjustments were dropped along with the bank items.
constexpr const char* kLeftOut =
    "The unpresented bank items were not imported: their month-end adjustments were left out";

// Each test gets the sample company opened in the constructor; the options go to the base fixture
// so that RefusedBankItemsTest can make chosen imports fail before anything runs.
class UnpresentedStandinTest : public StandinStepTest {
  protected:
    explicit UnpresentedStandinTest(const StandinOptions& options = {}) : StandinStepTest(options) {
        OpenSample();
    }

    // The ledger steps, then the unpresented step from the balances they leave.
    void ConvertBankItems() {
        // The ledger steps must succeed and log nothing, so any log text the tests check
        // afterwards comes from the unpresented step alone.
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        ASSERT_EQ(app.LogTxt, "");
        // Taken after the ledger steps and before the unpresented step: this is the baseline the
        // adjustments must bring every account back to, since the bank items themselves move the
        // balances.
        balancesBefore = Balances();
        app.ProcessUnpresented();
    }

    // Maps each account to its balance in cents, as text; comparing two such maps also catches an
    // account that appears or disappears between readings.
    std::map<std::string, std::string> Balances() {
        std::map<std::string, std::string> balances;
        // Reads the document at DocumentPath when called, so each call sees what the steps have
        // written so far.
        for (const auto& row : KorvaneDocument(DocumentPath())
                                   .Query("SELECT account, balance_cents FROM "
                                          "account_balance"))
            balances[row.at(0)] = row.at(1);
        return balances;
    }

    Table Query(const std::string& sql) { return KorvaneDocument(DocumentPath()).Query(sql); }

    // The OurRef of each stored bank item, in rowid order, so tests can check which items were
    // kept and in what order.
    std::vector<std::string> BankItemReferences() {
        std::vector<std::string> references;
        for (const auto& row : Query("SELECT our_ref FROM bank_item ORDER BY rowid"))
            references.push_back(row.at(0));
        return references;
    }

    // The journals that do not balance, by date and memo.
    Table UnbalancedJournals() {
        // Treats the lines that share a date and memo as one journal; an empty result means every
        // such journal sums to zero cents.
        return Query("SELECT date, memo, SUM(amount_cents) FROM journal_line GROUP BY date, memo "
                     "HAVING SUM(amount_cents) <> 0");
    }

    std::map<std::string, std::string> balancesBefore;
};

TEST_F(UnpresentedStandinTest, EveryBankItemArrivesAndTheAdjustmentsRestoreEveryBalance) {
    ConvertBankItems();
    EXPECT_EQ(app.LogTxt, "");
    EXPECT_EQ(
        Query("SELECT our_ref, type, date, account, amount_cents, to_from, memo, tax_code, "
              "colour FROM bank_item ORDER BY rowid"),
        (Table{
            {"CHQ1003", "CP", "2009-08-14", "11110", "7500", "Harbour Stationers", "", "E", ""},
            {"CHQ1004", "CR", "2011-06-30", "11120", "31040", "Own account",
             "Transfer from savings", "E", ""},
            {"CHQ1005", "CP", "2011-07-01", "11110", "180000", "Bayside Property Management", "",
             "E", ""},
            {"CHQ1006", "CP", "2011-07-15", "11120", "50000", "Bayside Property Management", "",
             "E", ""},
            {"CHQ1007", "CR", "2011-07-28", "11120", "50000", "Bayside Property Management",
             "Refund of bond", "E", ""},
            {"CHQ1008", "CP", "2011-08-31", "11110", "5", "", "Monthly account fee", "E", ""},
            {"CHQ1009", "CP", "2011-08-31", "11120", "0", "", "Rounding from the old system", "E",
             ""},
            {"CHQ1010", "CR", "2011-09-02", "11110", "125000000", "Northwind Holdings Pty Ltd", "",
             "E", ""},
            {"CHQ1011", "CP", "2011-09-19", "11110", "345678", "Harbour Stationers (cash)",
             "Office supplies", "E", ""},
            {"CHQ1012", "CR", "2011-09-20", "11130", "82050", "Contoso Inc.",
             "Invoice 20455 paid in USD", "E", "green"},
            {"CHQ1013", "CP", "2011-10-03", "22400", "12995", "Harbour Stationers",
             "Toner;and paper", "E", ""},
            {"CHQ1015", "CP", "2024-03-15", "11110", "6000", "Bayside Property Management", "", "E",
             ""},
        }));
    // The bank items alone leave the accounts off their earlier balances, so the equality checked
    // after the adjustments is not true by default.
    EXPECT_NE(Balances(), balancesBefore);

    // Adjustments are booked per account at the month end of the items' dates, with payments (CP)
    // positive and receipts (CR) negative: for 11110 in September 2011, CHQ1010's -125000000 and
    // CHQ1011's 345678 give -124654322, while 11120's July payment and refund of 50000 each cancel
    // to 0 and get no line.
    app.AdjustmentsOutput();
    EXPECT_EQ(app.LogTxt, "");
    EXPECT_EQ(Balances(), balancesBefore);
    // Every journal, the adjustments included, must balance on its own.
    EXPECT_EQ(UnbalancedJournals(), Table{});
    // Totals of 0 and of less than a cent are not booked; one of five cents is.
    EXPECT_EQ(Query("SELECT date, account, amount_cents, description FROM journal_line "
                    "WHERE memo = 'Adj on Outstanding Transactions' AND account <> 'SETUP' "
                    "ORDER BY rowid"),
              (Table{
                  {"2009-08-31", "11110", "7500", "Adj for Unpresented Items"},
                  {"2011-06-30", "11120", "-31040", "Adj for Unpresented Items"},
                  {"2011-07-31", "11110", "180000", "Adj for Unpresented Items"},
                  {"2011-08-31", "11110", "5", "Adj for Unpresented Items"},
                  {"2011-09-30", "11110", "-124654322", "Adj for Unpresented Items"},
                  {"2011-09-30", "11130", "-82050", "Adj for Unpresented Items"},
                  {"2011-10-31", "22400", "12995", "Adj for Unpresented Items"},
                  {"2024-03-31", "11110", "6000", "Adj for Unpresented Items"},
              }));
    // Neither text file is left in the run folder after the two steps.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVUnpresented.txt")));
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVAdj.txt")));
}

TEST_F(UnpresentedStandinTest, CutOffLeavesTheOlderItemsOutOfTheDocumentAndTheAdjustments) {
    // Set before ConvertBankItems so the unpresented step applies it: CHQ1003 (2009-08-14) and
    // CHQ1004 (2011-06-30) fall before the cut-off and are dropped, while CHQ1005, dated 1 Jul
    // 2011 itself, is kept.
    app.UnpresDate = "1 Jul 2011";
    ConvertBankItems();
    EXPECT_EQ(app.LogTxt, "--- Ignoring unpresented items dated before 1 Jul 2011 ---\n");
    EXPECT_EQ(BankItemReferences(),
              (std::vector<std::string>{"CHQ1005", "CHQ1006", "CHQ1007", "CHQ1008", "CHQ1009",
                                        "CHQ1010", "CHQ1011", "CHQ1012", "CHQ1013", "CHQ1015"}));
    app.AdjustmentsOutput();
    // With two items dropped, the adjustments that remain still return every account to its
    // earlier balance, so they match the items that were imported.
    EXPECT_EQ(Balances(), balancesBefore);
    EXPECT_EQ(UnbalancedJournals(), Table{});
}

class RefusedBankItemsTest : public UnpresentedStandinTest {
  protected:
    // Imports with the UnPresXfer map are refused, so the bank items never reach the document.
    RefusedBankItemsTest() : UnpresentedStandinTest(RefusingImportsWith("UnPresXfer")) {}
};

TEST_F(RefusedBankItemsTest, RefusedBankItemsLeaveNoAdjustment) {
    ConvertBankItems();
    EXPECT_NE(app.LogTxt.find("Import Error in KVUnpresented, with map UnPresXfer.impo"),
              std::string::npos)
        << app.LogTxt;
    EXPECT_NE(app.LogTxt.find(std::string(kLeftOut) + "\n"), std::string::npos) << app.LogTxt;
    // No totals are kept after the refused import, and the adjustments step that follows books no
    // line.
    EXPECT_FALSE(app.AdjDatesIDX);

    app.AdjustmentsOutput();
    EXPECT_EQ(BankItemReferences(), std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM journal_line WHERE memo = "
                    "'Adj on Outstanding Transactions'"),
              (Table{{"0"}}));
    // With neither bank items nor adjustments booked, every balance stays as the ledger steps left
    // it.
    EXPECT_EQ(Balances(), balancesBefore);
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVUnpresented.txt")));
}

} // namespace
} // namespace kv::test
