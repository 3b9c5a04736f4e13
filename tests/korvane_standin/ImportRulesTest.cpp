// Imports land whole or not at all; a row that breaks the document's rules
// rejects the import and is named in the import error log.

#include "StandinFixture.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

constexpr const char* kJournalMap =
    "record journal\nheader no\ndate = 1\nmemo = 2\naccount = 3\namount = 4\n";
constexpr const char* kCardMap = "record card\nheader no\ncode = 1\nname = 2\n";
constexpr const char* kProductMap =
    "record product\nheader no\ncode = 1\nname = 2\nstock_acct = 3\nsupplier = 4\n";
constexpr const char* kStockMap = "record stock\nheader no\nref = 1\naccount = 2\nproduct = "
                                  "3\nquantity = 4\nunit_value = 5\n";
constexpr const char* kInvoiceMap =
    "record invoice\nheader no\ntype = 1\ncard = 2\ntax_code = 3\naccount = 4\noutstanding = 5\n";

class ImportRules : public StandinTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(MakeDocument(document_).error, 0);
        ASSERT_EQ(ImportFile(std::string(kChartHeader) + ChartRow("11110", "Bank", "BK", "*") +
                                 ChartRow("11200", "Stock", "CA", "E") +
                                 ChartRow("41000", "Sales", "IN", "G", "PL"),
                             ":/Account")
                      .error,
                  0);
        WriteMap("Journal.impo", kJournalMap);
        WriteMap("Card.impo", kCardMap);
        WriteMap("Product.impo", kProductMap);
        WriteMap("Stock.impo", kStockMap);
        WriteMap("Invoice.impo", kInvoiceMap);
        ASSERT_EQ(ImportFile("ACM000\tAcme\nBOB000\tBob\n", "Card.impo").error, 0);
        ASSERT_EQ(ImportFile("WIDGET\tWidget\t11200\tACM000\n", "Product.impo").error, 0);
    }
    std::string Count(const std::string& table) {
        return Column("SELECT count(*) FROM " + table).at(0);
    }
};

struct RuleCase {
    const char* rule;
    const char* map;
    const char* data;
    const char* table;
    std::vector<std::string> expectedLog;
};

TEST_F(ImportRules, ARowThatBreaksARuleRejectsTheWholeImport) {
    const RuleCase cases[] = {
        {"journal line on an account the document lacks",
         "Journal.impo",
         "1/7/10\tOpening\t11110\t100\n1/7/10\tOpening\t99999\t-100\n",
         "journal_line",
         {"Line 2: account: the document has no account \"99999\""}},
        {"journal that does not balance",
         "Journal.impo",
         "1/7/10\tOpening\t11110\t100\n1/7/10\tOpening\t41000\t-95\n"
         "2/7/10\tNext\t11110\t10\n2/7/10\tNext\t41000\t-10\n",
         "journal_line",
         {"Line 1: the journal lines of \"1/7/10\" \"Opening\" do not balance: out by 5.00"}},
        {"journal line without an account",
         "Journal.impo",
         "1/7/10\tOpening\t\t0\n",
         "journal_line",
         {"Line 1: account: no account"}},
        {"duplicate card code in the document",
         "Card.impo",
         "CAT000\tCat\nacm000\tAcme again\n",
         "card",
         {"Line 2: duplicate card code \"acm000\""}},
        {"duplicate card code inside the import",
         "Card.impo",
         "DOG000\tDog\nDOG000\tDog again\n",
         "card",
         {"Line 2: duplicate card code \"DOG000\""}},
        {"product without a code",
         "Product.impo",
         "\tNameless\t\t\n",
         "product",
         {"Line 1: a product without a code"}},
        {"product whose supplier is no card",
         "Product.impo",
         "BOLT\tBolt\t11200\tZZZ000\n",
         "product",
         {"Line 1: supplier: the document has no card \"ZZZ000\""}},
        {"stock line of a product the document lacks",
         "Stock.impo",
         "100\t11200\tGEAR\t1\t5\n100\t11200\tWIDGET\t-1\t5\n",
         "stock_line",
         {"Line 1: product: the document has no product \"GEAR\""}},
        {"stock journal that does not balance",
         "Stock.impo",
         "100\t11200\tWIDGET\t10\t2.5\n100\t11200\tWIDGET\t-1\t25.5\n",
         "stock_line",
         {"Line 1: the stock journal lines of \"100\" do not balance: out by -0.50"}},
        {"invoice of a card the document lacks and a tax code it lacks",
         "Invoice.impo",
         "DI\tACM000\tG\t11110\t10\nDI\tXYZ000\tQ\t11110\t5\n",
         "invoice",
         {"Line 2: card: the document has no card \"XYZ000\"",
          "Line 2: tax_code: the document has no tax code \"Q\""}},
        {"invoice of an unknown kind",
         "Invoice.impo",
         "ZZ\tACM000\tG\t11110\t10\n",
         "invoice",
         {"Line 1: type \"ZZ\" is not one of DI,CI"}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string before = Count(c.table);
        const EventReply reply = ImportFile(c.data, c.map);
        EXPECT_EQ(reply.error, kErrImportRejected);
        EXPECT_EQ(Count(c.table), before) << "nothing of a rejected import stays";
        EXPECT_EQ(ErrorLog(), c.expectedLog);
    }
}

TEST_F(ImportRules, RowsThatKeepTheRulesAreStored) {
    ASSERT_EQ(ImportFile("1/7/10\tOpening\t11110\t100.25\n1/7/10\tOpening\t41000\t-100.25\n",
                         "Journal.impo")
                  .error,
              0);
    EXPECT_EQ(Column("SELECT account || '=' || amount FROM journal_line ORDER BY rowid"),
              (std::vector<std::string>{"11110=100.25", "41000=-100.25"}));
    // Codes are matched without regard to letter case; "*" is an account without tax.
    ASSERT_EQ(ImportFile("DI\tacm000\tg\t11110\t10\n", "Invoice.impo").error, 0);
    EXPECT_EQ(Count("invoice"), "1");
    EXPECT_EQ(Column("SELECT tax_code FROM account WHERE code = '11110'"),
              (std::vector<std::string>{"*"}));
}

TEST_F(ImportRules, TheErrorLogHasOneLinePerProblemAndIsReplacedByTheNextFailure) {
    EXPECT_EQ(ImportFile("1/7/10\tA\t88888\t1\n1/7/10\tA\t77777\t-1\n", "Journal.impo").error,
              kErrImportRejected);
    EXPECT_EQ(ErrorLog().size(), 2u);
    EXPECT_EQ(ImportFile("CAT000\tCat\nCAT000\tCat\n", "Card.impo").error, kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Line 2: duplicate card code \"CAT000\""}));
}

TEST_F(ImportRules, AMapOrFileThatCannotBeUsedFailsTheImport) {
    EXPECT_EQ(ImportFile("x\n", "Missing.impo").error, kErrBadMap);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Import map Missing.impo not found"}));
    EXPECT_EQ(ImportFile("x\n", "../../Books.korvane").error, kErrBadMap);
    EXPECT_EQ(ImportFile("x\n", ":/Nothing").error, kErrBadMap);
    WriteMap("Broken.impo", "record journal\nheader no\nbalance = 3\n");
    EXPECT_EQ(ImportFile("x\n", "Broken.impo").error, kErrBadMap);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{
                  "Import map Broken.impo: map line 3: a journal has no field balance"}));
    EXPECT_EQ(Send(Request(kImport, {FileParam(kDirectObject, (books_ / "none.txt").string()),
                                     TextParam(kMapName, "Card.impo")}))
                  .error,
              kErrFileNotFound);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{"no file at " + (books_ / "none.txt").string()}));
    EXPECT_EQ(Send(Request(kImport, {TextParam(kDirectObject, "X\tY")})).error, kErrBadParameters);
}

TEST_F(ImportRules, AColumnNamedByTheMapMustBeInTheHeader) {
    WriteMap("Named.impo", "record card\nheader yes\ncode = \"Code\"\nname = \"Name\"\n");
    EXPECT_EQ(ImportFile("Code\tTitle\nCAT000\tCat\n", "Named.impo").error, kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Line 1: the header has no column \"Name\""}));
    EXPECT_EQ(ImportFile("code\tNAME\r\nCAT000\tCat\r\n", "Named.impo").error, 0);
    EXPECT_EQ(Column("SELECT name FROM card WHERE code = 'CAT000'"),
              (std::vector<std::string>{"Cat"}));
}

class WithoutDocument : public StandinTest {};

TEST_F(WithoutDocument, ImportNeedsAnOpenDocument) {
    EXPECT_EQ(ImportText("A\tB", ":/Build").error, kErrNoDocument);
}

} // namespace
} // namespace kv::standin::test
