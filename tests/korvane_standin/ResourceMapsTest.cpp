// The shipped import maps read the import files the conversion steps write.

#include "StandinFixture.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

class ResourceMaps : public StandinTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(MakeDocument(document_).error, 0);
        for (const char* name : {"JnlXfer", "cardXfer", "itemXfer", "StockAdjXfer", "InvoiceXfer",
                                 "UnPresXfer", "OrderXfer"})
            InstallShippedMap(std::string(name) + ".impo", name);
        // The item step names the stock map with a small s.
        InstallShippedMap("StockXfer.impo", "stockXfer");
    }
    void Import(const std::string& data, const std::string& map) {
        const EventReply reply = ImportFile(data, map);
        ASSERT_EQ(reply.error, 0) << map << ": " << ::testing::PrintToString(ErrorLog());
    }
};

TEST_F(ResourceMaps, AWholeConversionLandsInTheDocument) {
    Import(std::string(kChartHeader) + ChartRow("11110", "Cheque Account", "BK", "*") +
               ChartRow("11200", "Trade Debtors", "CA", "E") +
               ChartRow("11300", "Inventory", "CA", "E") +
               ChartRow("21200", "Trade Creditors", "CL", "E") +
               ChartRow("41000", "Sales", "IN", "G", "PL") +
               ChartRow("51000", "Purchases", "CS", "G", "PL"),
           ":/Account");
    Import(
        "date\tdesc\tAcct\tAmt\tUser1\n"
        "31/07/2009\tActivity00 from MYOB for month ending 31/07/2009\t11110\t1500.00\tActivity00\n"
        "31/07/2009\tActivity00 from MYOB for month ending "
        "31/07/2009\t41000\t-1000.00\tActivity00\n"
        "31/07/2009\tActivity00 from MYOB for month ending 31/07/2009\tPL\t-500\tActivity00\n",
        "JnlXfer.impo");
    // Cards: rows end with a tab; address headings come from the MYOB file.
    Import("Code\tName\tcustType\tSupptype\taddr.Street\taddr.Street\talpha.String1\tCurrency\n"
           "ACM000\tAcme\t2\t0\t1 Main St\t\t\tAUD\t\n"
           "SUP000\tSupplies Ltd\t0\t2\t\t\t\t\t\n",
           "cardXfer.impo");
    Import("Code\tDesc\tCogAcct\tSalesAcct\tStockAcct\tSellUnit\tSellPrice\tBuyPrice\tReorderQty\t"
           "Supplier\tMinLvl\tType\talpha.String1\talpha.String2\talpha.String3\talpha.String4\t"
           "alpha.String5\talpha.String6\talpha.String7\tuseDescription\tColour\t\n"
           "WIDGET\tWidget\t51000\t41000\t11300\tea\t12.50\t5."
           "00\t10\tSUP000\t2\tP\t\t\t\t\t\t\t\t0\t\t\n",
           "itemXfer.impo");
    ASSERT_EQ(ImportText("StockAdj\t51000\t11300", "StockAdjXfer.impo").error, 0);
    Import("ref\tDate\tAcct\tCode\tQty\tUnitVal\n"
           "100\t31/07/2011\t11300\tWIDGET\t10\t2.5\t\n"
           "100\t31/07/2011\t11300\tStockAdj\t-1\t25.00\tOpening stock of 25.00\n",
           "stockXfer.impo");
    Import("WIDGET\t2\tWIDGET\n", ":/Build");
    Import(
        "Type\tName\tDate\tOurref\tTheirRef\tCurrency\tOutStanding\tTaxCode\tTax\tDescription\t"
        "acct\tcolour\n"
        "DI\tACM000\t15/06/2011\t00001234\t\t\t110.00\tG\t10.00\t\t11200\t\n"
        "CI\tSUP000\t16/06/2011\t77\tX-1\tUSD@0.75\t-55.00\tE\t0.00\tInvoice Amt: -55.00USD@0.75\t"
        "21200\tGreen\n",
        "InvoiceXfer.impo");
    Import("Type\tDate\tContra\tAmount\tOurRef\tToFrom\tDesc\tTC\tColour\n"
           "CP\t20/06/2011\t11110\t-45.00\t1001\tAcme\tCheque\tE\t\n",
           "UnPresXfer.impo");
    ASSERT_EQ(ImportText("Misc\t51000\t41000", "StockAdjXfer.impo").error, 0);
    Import("Type\tName\tDate\tOurref\tTheirRef\tDescription\tQty\tProdCode\tAcct\tPrice\tDisc\t"
           "LineDesc\n"
           "SO\tACM000\t01/06/2011\t55\t\tFrom "
           "MYOB\t6.00\tWIDGET\t41000\t12.50\t0\tWidgets\t6.00\t12.50\n"
           "PO\tSUP000\t02/06/2011\t56\t\tFrom MYOB\t1.00\tMISC\t51000\t12.50\t0\t\t1.00\t12.50\n",
           "OrderXfer.impo");
    Import("date\tdesc\tAcct\tAmt\tUser1\n"
           "30/06/2011\tAdj on Outstanding Transactions\t11110\t-45.00\t30/06/2011\tAdj for "
           "Unpresented Items\n"
           "30/06/2011\tAdj on Outstanding Transactions\tSETUP\t45.00\t30/06/2011\tAdj for "
           "Unpresented Items\n",
           "JnlXfer.impo");

    EXPECT_EQ(Column("SELECT code || ':' || customer || supplier || ':' || currency FROM card"),
              (std::vector<std::string>{"ACM000:20:AUD", "SUP000:02:"}));
    EXPECT_EQ(Column("SELECT code || ':' || cog_acct || ':' || sales_acct || ':' || stock_acct || "
                     "':' || supplier FROM product ORDER BY rowid"),
              (std::vector<std::string>{"WIDGET:51000:41000:11300:SUP000",
                                        "StockAdj:51000:11300::", "Misc:51000:41000::"}));
    EXPECT_EQ(Column("SELECT memo FROM stock_line WHERE product = 'StockAdj'"),
              (std::vector<std::string>{"Opening stock of 25.00"}));
    EXPECT_EQ(Column("SELECT count(*) FROM build_component"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Column("SELECT our_ref || ':' || account || ':' || outstanding FROM invoice"),
              (std::vector<std::string>{"00001234:11200:110.0", "77:21200:-55.0"}));
    EXPECT_EQ(Column("SELECT type || ':' || account || ':' || to_from FROM bank_item"),
              (std::vector<std::string>{"CP:11110:Acme"}));
    EXPECT_EQ(Column("SELECT product || ':' || quantity || ':' || line_desc FROM order_line"),
              (std::vector<std::string>{"WIDGET:6.0:Widgets", "MISC:1.0:"}));
    EXPECT_EQ(Column("SELECT count(*) FROM journal_line"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Eval("Lookup(`WIDGET`, `Product.SalesAcct`)").directObject, "41000");
}

} // namespace
} // namespace kv::standin::test
