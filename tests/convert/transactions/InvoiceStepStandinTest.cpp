// The invoice step against the Korvane stand-in, on the sample company: what
// reaches the Korvane document, and the totals the adjustments step balances.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "tests/convert/support/AdjustmentTotal.h"
#include "tests/convert/support/StandinStepTest.h"
#include "tests/support/company/Company.h"

namespace kv::test {
namespace {

// The sample company's cards as the card step leaves them: record ID and card code.
const std::vector<std::pair<std::string, std::string>> kSampleCards = {
    {"1", "ACM000"}, {"7", "BEL000"},  {"6", "COA000"},
    {"3", "DYN000"}, {"10", "ELO000"}, {"2", "FAR000"}};

class InvoiceStepStandinTest : public StandinStepTest {
  protected:
    explicit InvoiceStepStandinTest(const StandinOptions& options = {})
        : StandinStepTest(options) {}

    // The ledger steps, then the cards of the documents in Korvane and in the run's index.
    void ConvertLedgerAndCards() {
        // Inside this helper, ASSERT_TRUE ends only the helper, not the calling test. The log is
        // printed with the failure.
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        std::vector<CardToImport> cards;
        // Each card is imported, and its record ID is mapped to its code in CardIDX, where the
        // step looks up the card code of each document.
        for (const auto& [recordID, code] : kSampleCards) {
            cards.push_back({code, "Card " + code, "2", "2"});
            app.CardIDX.Set(recordID, code);
        }
        ImportCards(cards);
        // Cleared so that the log checked later holds only the invoice step's lines.
        app.LogTxt.clear();
    }

    std::vector<std::vector<std::string>> DocumentInvoices() {
        // Ordered by rowid, so the rows come back in the order the import wrote them.
        return KorvaneDocument(DocumentPath())
            .Query("SELECT type, card, date, our_ref, their_ref, currency, outstanding_cents, "
                   "tax_code, tax_cents, description, account, colour FROM invoice ORDER BY rowid");
    }
};

TEST_F(InvoiceStepStandinTest, EveryOutstandingInvoiceReachesTheDocument) {
    OpenSample();
    ConvertLedgerAndCards();
    app.ProcessInvoices();

    using Cells = std::vector<std::string>;
    // Amounts are in cents, and purchases are negative. Tax under five cents (00000104, 00000105,
    // 00000107) gets code E, while 5 cents gets G. Rows in a foreign or unknown currency are
    // marked Green.
    const std::vector<Cells> expected = {
        {"DI", "ACM000", "2011-05-03", "00000101", "PO-4411", "", "11000", "G", "1000", "", "11200",
         ""},
        {"DI", "BEL000", "2011-05-20", "00000102", "", "", "12000", "G", "1091",
         "Invoice Amt: 220.00", "11200", ""},
        {"DI", "ACM000", "2011-06-02", "00000103", "PO-4420", "USD", "6050", "G", "550",
         "Invoice Amt: 60.50USD@.74", "11200", "Green"},
        {"DI", "ELO000", "2011-06-10", "00000104", "", "EUR", "8000", "E", "0",
         "Invoice Amt: 80.00EUR@.66", "11200", "Green"},
        {"DI", "ACM000", "2011-06-12", "00000105", "", "", "44", "E", "4", "", "11200", ""},
        {"DI", "BEL000", "2011-06-14", "00000106", "", "", "55", "G", "5", "", "11200", ""},
        {"DI", "ACM000", "2011-06-15", "00000107", "", "", "0", "E", "0", "", "11200", ""},
        {"DI", "BEL000", "2011-06-16", "00000108", "", "", "4400", "G", "400", "", "11200", ""},
        {"DI", "ACM000", "2024-03-15", "00000109", "", "", "3300", "G", "300", "", "11200", ""},
        {"DI", "ACM000", "2011-06-20", "00000110", "", "", "7700", "G", "700",
         "Invoice Amt: 77.00?@2.50 Unknown currency", "11200", "Green"},
        {"DI", "BEL000", "2011-06-21", "00019390", "", "", "1650", "G", "150", "", "11200", ""},
        {"CI", "COA000", "2011-05-08", "B-2001", "INV-889", "", "-33000", "G", "-3000", "", "22100",
         ""},
        {"CI", "DYN000", "2011-06-01", "B-2002", "INV-77", "NZD", "-27500", "G", "-2500",
         "Invoice Amt: -550.00NZD@1.10", "22100", "Green"},
        {"CI", "FAR000", "2011-06-09", "B-2003", "", "USD", "-6600", "G", "-600",
         "Invoice Amt: -66.00USD@.74", "22100", "Green"},
    };
    EXPECT_EQ(DocumentInvoices(), expected);
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVInvoices.txt")));
    EXPECT_EQ(app.LogTxt, "Unknown Invoice Type (99) at record_ID 8\n"
                          "Invoice 00000110 (record_ID 10): the currency of its currency tag 4 is "
                          "not in the currency list: converted without a currency code\n");

    // The sums of the Tax cells per month, account and kind, to the cent.
    EXPECT_NEAR(AdjustmentTotal(app, "31/05/2011@11200@DI"), 20.91, 1e-9);
    // May's sales give 10.00 + 10.91 = 20.91. June's sales give 5.50 + 0.05 + 4.00 + 7.00 + 1.50 =
    // 18.05, without the E-coded 0 and 0.04. Purchases give -30.00 in May and -25.00 - 6.00 =
    // -31.00 in June.
    EXPECT_NEAR(AdjustmentTotal(app, "30/06/2011@11200@DI"), 18.05, 1e-9);
    EXPECT_NEAR(AdjustmentTotal(app, "31/03/2024@11200@DI"), 3.00, 1e-9);
    EXPECT_NEAR(AdjustmentTotal(app, "31/05/2011@22100@CI"), -30.00, 1e-9);
    EXPECT_NEAR(AdjustmentTotal(app, "30/06/2011@22100@CI"), -31.00, 1e-9);
    // The closed invoices, paid in full, leave nothing still due.
    EXPECT_EQ(AdjustmentTotal(app, "30/04/2011@11200@DI"), 0.0);
    EXPECT_EQ(AdjustmentTotal(app, "30/04/2011@22100@CI"), 0.0);
    EXPECT_EQ(app.AdjDatesIDX->Count(), 7u);

    // Quotes and orders go to OrdersIDX and closed invoices to InvIDX, each keyed by record ID and
    // holding the document's six-cell prefix. Record 19, a purchase quote, is PO with "Quote From
    // MYOB".
    EXPECT_EQ(app.OrdersIDX.Value("17"), "QU\tBEL000\t22/06/2011\t00000120\t\tFrom MYOB");
    EXPECT_EQ(app.OrdersIDX.Value("19"), "PO\tCOA000\t24/06/2011\tB-2010\t\tQuote From MYOB");
    EXPECT_EQ(app.OrdersIDX.Count(), 4u);
    EXPECT_EQ(app.InvIDX.Value("16"), "CP\tCOA000\t20/04/2011\tB-1990\tINV-12\tFrom MYOB");
    EXPECT_EQ(app.InvIDX.Count(), 2u);
}

// A chart that lists its receivables header before the detail account: the
// invoices post to the detail account, which Korvane takes.
TEST_F(InvoiceStepStandinTest, InvoicesPostToADetailControlAccount) {
    // Each header account comes before its detail account of the same subtype: 2 for receivables,
    // 7 for payables.
    Company company;
    company.taxCodes = {{1, "GST", 10}};
    company.accounts = {
        {.id = 1, .number = 1000, .name = "Receivables", .subType = 2, .header = true},
        {.id = 2, .number = 1100, .name = "Trade Debtors", .subType = 2, .parent = 1},
        {.id = 3,
         .accountClass = 1,
         .number = 2000,
         .name = "Payables",
         .subType = 7,
         .header = true},
        {.id = 4,
         .accountClass = 1,
         .number = 2100,
         .name = "Trade Creditors",
         .subType = 7,
         .parent = 3},
    };
    // Invoice 1 keeps the default type and is a sale, while invoice 2, of type 23, is a purchase.
    // Both still owe their full 110.
    company.invoices = {
        {.id = 1, .number = "1", .card = 1, .originalAmount = 100, .taxes = 10, .totalDue = 110},
        {.id = 2,
         .number = "2",
         .card = 3,
         .type = 23,
         .originalAmount = 100,
         .taxes = 10,
         .totalDue = 110},
    };
    Open(CompanyFile(company), "Company.myo");
    ConvertLedgerAndCards();
    app.ProcessInvoices();
    EXPECT_EQ(KorvaneDocument(DocumentPath()).Query("SELECT our_ref, account FROM invoice"),
              (std::vector<std::vector<std::string>>{{"1", "11100"}, {"2", "22100"}}))
        << app.LogTxt;
    // The sale's tax of 10, wholly due, lands on the detail account's key.
    EXPECT_EQ(AdjustmentTotal(app, "30/06/2011@11100@DI"), 10.0);
}

class RefusedInvoicesTest : public InvoiceStepStandinTest {
  protected:
    RefusedInvoicesTest() : InvoiceStepStandinTest(RefusingImportsWith("InvoiceXfer")) {}
};

TEST_F(RefusedInvoicesTest, RefusedImportLeavesNoOutstandingInvoiceTotals) {
    OpenSample();
    ConvertLedgerAndCards();
    app.ProcessInvoices();

    // After the refused import nothing reaches the document, and the import file is still removed.
    EXPECT_TRUE(DocumentInvoices().empty());
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVInvoices.txt")));
    EXPECT_NE(app.LogTxt.find("Import Error in KVInvoices, with map InvoiceXfer.impo"),
              std::string::npos)
        << app.LogTxt;
    EXPECT_TRUE(app.LogTxt.ends_with(
        "The outstanding invoices were not imported: their tax adjustments are left out\n"))
        << app.LogTxt;
    // Only the closed invoices, which are not imported, count.
    ASSERT_TRUE(app.AdjDatesIDX);
    std::vector<std::string> keys;
    for (const auto& entry : *app.AdjDatesIDX)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"30/04/2011@11200@DI", "30/04/2011@22100@CI"}));
    // Quotes and orders still go to the order step.
    EXPECT_EQ(app.OrdersIDX.Count(), 4u);
}

} // namespace
} // namespace kv::test
