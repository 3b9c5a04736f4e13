// The lines of closed invoices, which no run converts but App offers: written
// behind each closed invoice's leading cells, the Misc product first when
// account lines need it, and the file left beside the MYOB file.

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

constexpr const char* kLinesHeader =
    "Type\tName\tDate\tOurref\tTheirRef\tDescription\tQty\tProdCode\t"
    "Acct\tPrice\tDisc\tLineDesc";

class OldInvoicesTest : public StepTest {
  protected:
    // Converts the closed sale 10 (card ACM000), the closed purchase 11 (card
    // SUP000) and the order 20 with these lines; item 5 is the product WIDGET.
    void ConvertLines(std::vector<InvoiceLine> lines) {
        Company company;
        company.accounts = {
            {.id = 1, .number = 1200, .name = "Trade Debtors", .subType = 2},
            {.id = 2, .accountClass = 3, .number = 4100, .name = "Sales", .subType = 12},
            {.id = 3, .accountClass = 4, .number = 5100, .name = "Purchases", .subType = 13},
        };
        company.invoices = {
            {.id = 10, .number = "90", .card = 1, .status = 4, .theirNumber = "R-1"},
            {.id = 11, .number = "B-91", .card = 2, .type = 23, .status = 5},
            {.id = 20, .number = "120", .card = 1, .status = 1},
        };
        company.invoiceLines = std::move(lines);
        company.alphaRecords = {{.id = 1, .strings = {"Blue widgets"}}};
        Open(company);
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        app.CardIDX.Set("1", "ACM000");
        app.CardIDX.Set("2", "SUP000");
        app.ProdIDX.Set("5", "WIDGET");
        app.ProcessInvoices();
        app.LogTxt.clear();
        korvane->imports.clear();
        app.ProcessOldInvoices();
    }
};

TEST_F(OldInvoicesTest, LinesOfClosedInvoicesFollowTheirLeadingCells) {
    ConvertLines({
        {.id = 1, .parent = 10, .account = 2, .amount = -12.50},
        {.id = 2,
         .parent = 10,
         .item = 5,
         .quantity = 10,
         .quantityReceived = 4,
         .price = 2.50,
         .discount = 5,
         .description = 1},
        {.id = 3, .parent = 11, .item = 5, .quantity = 10, .quantityReceived = 4, .price = 3},
        {.id = 4, .parent = 11, .account = 3, .item = 5, .amount = 20},
        {.id = 5, .parent = 20, .item = 5, .quantity = 1, .price = 9}, // an order's line
        {.id = 6, .parent = 10},                                       // neither account nor item
        {.id = 7, .parent = 10, .item = 9, .quantity = 1, .price = 1},
        {.id = 8, .parent = 10, .item = 5, .quantity = 2, .price = 1, .description = 44},
    });

    ASSERT_EQ(korvane->imports.size(), 2u);
    EXPECT_EQ(korvane->imports[0].mapName, "StockAdjXfer.impo");
    EXPECT_EQ(korvane->imports[0].data, "Misc\t55100\t44100");
    EXPECT_EQ(korvane->imports[1].mapName, "OrderXfer.impo");
    // As on an order: a credit line keeps its sign, every line of a purchase counts backwards.
    const std::string cr = "CR\tACM000\t15/06/2011\t90\tR-1\tFrom MYOB\t";
    const std::string cp = "CP\tSUP000\t15/06/2011\tB-91\t\tFrom MYOB\t";
    EXPECT_EQ(korvane->imports[1].data,
              std::string(kLinesHeader) + "\n" + cr +
                  "1.00\tMISC\tBANK1\t-12.50\t.00\t\t1.00\t-12.50\n" + cr +
                  "6.00\tWIDGET\tBANK1\t2.50\t5.00\tBlue widgets\t6.00\t2.50\n" + cp +
                  "-6.00\tWIDGET\tBANK1\t3.00\t.00\t\t-6.00\t3.00\n" + cp +
                  "-1.00\tMISC\tBANK1\t20.00\t.00\t\t-1.00\t20.00\n" + cr +
                  "2.00\tWIDGET\tBANK1\t1.00\t.00\t\t2.00\t1.00\n");
    EXPECT_TRUE(std::filesystem::exists(InRunFolder("KVInvoices.txt")));
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "Ignored line of closed invoice 90 (record_ID 10): its item (record_ID 9) has no "
                  "product code",
                  "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption"}));
}

TEST_F(OldInvoicesTest, OnlyItemLinesNeedNoMiscProduct) {
    ConvertLines({{.id = 1, .parent = 10, .item = 5, .quantity = 3, .price = 2}});
    ASSERT_EQ(korvane->imports.size(), 1u);
    EXPECT_EQ(Rows(korvane->ImportWith("OrderXfer.impo").data).size(), 2u);
}

TEST_F(OldInvoicesTest, WithoutClosedInvoicesNothingIsDone) {
    Open(Company{});
    app.ProcessOldInvoices();
    EXPECT_TRUE(korvane->imports.empty());
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVInvoices.txt")));
    EXPECT_EQ(app.LogTxt, "");
}

} // namespace
} // namespace kv::test
