// What the stand-in answers to the expressions, the export and the other events.

#include "StandinFixture.h"

#include <fstream>

#include "platform/KorvanePath.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

class Answers : public StandinTest {
  protected:
    // The fixture starts with version 7.2.1, locale NZ, the tax codes GST and FRE, and four
    // account codes. The tests below expect exactly these values.
    Answers()
        : StandinTest({"7.2.1", "NZ", {"GST", "FRE"}, {"PL", "SETUP", "TAXPAID", "TAXREC"}, {}}) {}
};

TEST_F(Answers, VersionAndLocaleFollowTheStartOptions) {
    EXPECT_EQ(Eval("version").directObject, "7.2.1");
    // The version request is answered with its selector left empty, and gives the same text as
    // evaluating "version".
    EXPECT_EQ(Send(Request(kVersion, {{kVersionSelector, {}}})).directObject, "7.2.1");
    EXPECT_EQ(Send(Request(kGetLocale)).directObject, "NZ");
}

TEST_F(Answers, DocumentPathAndNameAreEmptyUntilADocumentIsOpen) {
    EXPECT_EQ(Eval("platformdocumentpath").directObject, "");
    EXPECT_EQ(Eval("documentName").directObject, "");
    ASSERT_EQ(MakeDocument(document_).error, 0);
    // Both spellings are accepted, and each answers the full path of the document just made.
    // documentName answers only its file name.
    for (const char* form : {"PlatformDocumentPath", "platformdocumentpath"}) {
        const EventReply reply = Eval(form);
        EXPECT_EQ(reply.error, 0);
        EXPECT_EQ(reply.directObject, document_.string());
    }
    EXPECT_EQ(Eval("documentName").directObject, "Books.korvane");
}

TEST_F(Answers, CustomPluginsPathIsTheFolderBesideTheDocumentInKorvaneForm) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    // The answer is the plugins folder converted from its POSIX form. It is checked each time it
    // is asked for: once the folder is removed, the answer becomes empty.
    EXPECT_EQ(Eval("CustomPluginsPath").directObject, PosixToKorvanePath(plugins_.string()));
    std::filesystem::remove_all(plugins_);
    EXPECT_EQ(Eval("CustomPluginsPath").directObject, "");
}

TEST_F(Answers, ExportListsTheTaxCodesOfTheDocumentEachWithAComma) {
    // The "taxrate#[taxcode]," form repeats once per tax code, keeping the comma after each one,
    // so the answer is GST,FRE,. With no document open, it fails with kErrNoDocument.
    const EventRequest exportCodes = Request(
        kExport, {TextParam(kDirectObject, "taxrate#[taxcode],"), TextParam(kExportSource, "1")});
    EXPECT_EQ(Send(exportCodes).error, kErrNoDocument);
    ASSERT_EQ(MakeDocument(document_).error, 0);
    const EventReply reply = Send(exportCodes);
    EXPECT_EQ(reply.error, 0);
    EXPECT_EQ(reply.directObject, "GST,FRE,");

    const std::filesystem::path output = books_ / "codes.txt";
    EventRequest toFile = exportCodes;
    // When an export file is given, the text goes into that file and the reply's direct object is
    // empty.
    toFile.params.push_back(FileParam(kExportFile, output.string()));
    EXPECT_EQ(Send(toFile).directObject, "");
    std::ifstream in(output);
    std::string written;
    std::getline(in, written);
    EXPECT_EQ(written, "GST,FRE,");

    // Only the taxrate form is known, so an account form is refused as a bad expression.
    EXPECT_EQ(Send(Request(kExport, {TextParam(kDirectObject, "account#[code],"),
                                     TextParam(kExportSource, "1")}))
                  .error,
              kErrBadExpression);
}

TEST_F(Answers, LookupAnswersAccountCodesAndProductAccounts) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    // The code is matched without regard to case, and the answer is the code as stored, so taxpaid
    // gives TAXPAID.
    EXPECT_EQ(Eval("Lookup(`taxpaid`, `account.code`)").directObject, "TAXPAID");
    EXPECT_EQ(Eval("Lookup(`GSTPAID`, `account.code`)").directObject, "");
    // A value that would change an SQL text finds nothing and changes nothing.
    EXPECT_EQ(Eval("Lookup(`x' OR '1'='1`, `account.code`)").directObject, "");

    ASSERT_EQ(ImportFile(std::string(kChartHeader) + ChartRow("11200", "Stock", "CA", "FRE") +
                             ChartRow("55000", "Cost of sales", "CS", "GST", "PL"),
                         ":/Account")
                  .error,
              0);
    // The map puts cells 1 to 3 into code, cog_acct and stock_acct. The product therefore has no
    // sales account, and that lookup answers empty.
    WriteMap("ProductXfer.impo",
             "record product\nheader no\ncells 3\ncode = 1\ncog_acct = 2\nstock_acct = 3\n");
    ASSERT_EQ(ImportText("WIDGET\t55000\t11200", "ProductXfer.impo").error, 0);
    EXPECT_EQ(Eval("Lookup(`widget`, `Product.StockAcct`)").directObject, "11200");
    EXPECT_EQ(Eval("Lookup(`WIDGET`, `Product.COGAcct`)").directObject, "55000");
    EXPECT_EQ(Eval("Lookup(`WIDGET`, `Product.SalesAcct`)").directObject, "");
    EXPECT_EQ(Eval("Lookup(`NOSUCH`, `Product.StockAcct`)").directObject, "");

    // An answer given before an import does not outlive it.
    ASSERT_EQ(ImportText("NOSUCH\t55000\t11200", "ProductXfer.impo").error, 0);
    // The empty answer given for NOSUCH earlier is not reused after the import adds that product.
    EXPECT_EQ(Eval("Lookup(`NOSUCH`, `Product.StockAcct`)").directObject, "11200");
}

TEST_F(Answers, LookupFindsAJournalLineByItsMemo) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    EXPECT_EQ(Eval("Lookup(`Opening balances`, `journal.memo`)").directObject, "");
    ASSERT_EQ(ImportFile(std::string(kChartHeader) + ChartRow("11110", "Bank", "BK", "*") +
                             ChartRow("41000", "Sales", "IN", "FRE", "PL"),
                         ":/Account")
                  .error,
              0);
    // The two journal lines, 100 and -100, share one memo. A lookup must match the whole memo, in
    // any case; the prefix "Opening" finds nothing.
    WriteMap("Journal.impo", "record journal\nheader no\ncells 4\ndate = 1\nmemo = 2\naccount = 3\n"
                             "amount_cents = 4\n");
    ASSERT_EQ(ImportFile("01/07/2010\tOpening balances\t11110\t100\n"
                         "01/07/2010\tOpening balances\t41000\t-100\n",
                         "Journal.impo")
                  .error,
              0);
    EXPECT_EQ(Eval("Lookup(`opening BALANCES`, `journal.memo`)").directObject, "Opening balances");
    EXPECT_EQ(Eval("Lookup(`Opening`, `journal.memo`)").directObject, "");
    EXPECT_EQ(Eval("Lookup(`x' OR '1'='1`, `journal.memo`)").directObject, "");
}

TEST_F(Answers, OnlyTheKnownExpressionFormsAreEvaluated) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    const char* refused[] = {
        "",
        "1+1",
        "version()",
        "Lookup(`PL`,`account.code`)",   // no blank after the comma
        "Lookup(`PL`, `account.code`) ", // trailing blank
        "Lookup(`P`L`, `account.code`)", // backquote inside the code
        "Lookup(`PL`, `account.name`)",  // a field nobody asks for
        "Lookup(`PL`, `account.code`); version",
        "Lookup(`PL`)",
    };
    // Every refused form gives kErrBadExpression with an empty answer, so the expression must
    // match a known form exactly.
    for (const char* expression : refused) {
        const EventReply reply = Eval(expression);
        EXPECT_EQ(reply.error, kErrBadExpression) << expression;
        EXPECT_EQ(reply.directObject, "") << expression;
    }
}

TEST_F(Answers, LookupNeedsAnOpenDocument) {
    EXPECT_EQ(Eval("Lookup(`PL`, `account.code`)").error, kErrNoDocument);
    EXPECT_EQ(Eval("Lookup(`Opening`, `journal.memo`)").error, kErrNoDocument);
}

TEST_F(Answers, MakeNewHoldsTheSeededCodesAndStartsAfreshAtTheSamePath) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    // Codes come back in the order the start options list them. The two dates, sent in dd/mm/yyyy
    // form, are stored as yyyy-mm-dd.
    EXPECT_EQ(Column("SELECT code FROM tax_code ORDER BY rowid"),
              (std::vector<std::string>{"GST", "FRE"}));
    EXPECT_EQ(Column("SELECT code FROM account ORDER BY rowid"),
              (std::vector<std::string>{"PL", "SETUP", "TAXPAID", "TAXREC"}));
    // Sent as 30/06/2009 and 31/07/2011, kept as every date of the document is.
    EXPECT_EQ(Column("SELECT value FROM document_info WHERE key IN ('balance_date', "
                     "'current_period') ORDER BY key"),
              (std::vector<std::string>{"2009-06-30", "2011-07-31"}));
    ASSERT_EQ(
        ImportFile(std::string(kChartHeader) + ChartRow("11110", "Bank", "BK", "*"), ":/Account")
            .error,
        0);
    ASSERT_EQ(Column("SELECT code FROM account WHERE code = '11110'").size(), 1u);

    // Making a document again at the same path starts afresh, so the account 11110 imported before
    // is gone.
    ASSERT_EQ(MakeDocument(document_).error, 0);
    EXPECT_TRUE(Column("SELECT code FROM account WHERE code = '11110'").empty());
}

TEST_F(Answers, MakeNewLeavesAFileThatIsNoDocumentAlone) {
    const std::filesystem::path other = books_ / "Company.myo";
    std::ofstream(other, std::ios::binary) << "not a Korvane document";
    // A file that is not a document is refused and left as it was. A path in a missing folder is
    // refused too.
    EXPECT_EQ(MakeDocument(other).error, kErrCannotMakeDocument);
    std::ifstream in(other);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not a Korvane document");
    EXPECT_EQ(MakeDocument(books_ / "No such folder" / "X.korvane").error, kErrCannotMakeDocument);
}

// A date not in the document's short date form (dd/mm/yyyy here) is refused
// before the document at the path is replaced.
TEST_F(Answers, MakeNewRefusesADateNotInTheShortDateForm) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    // The account imported here lets the check after the loop show that no refused request
    // replaced the document.
    ASSERT_EQ(
        ImportFile(std::string(kChartHeader) + ChartRow("11110", "Bank", "BK", "*"), ":/Account")
            .error,
        0);
    const struct {
        const char* keyword;
        const char* date;
    } cases[] = {
        {kBalanceDate, "06/30/2009"}, // month first
        {kBalanceDate, "2009-06-30"}, // the document's own form
        {kCurrentPeriod, "31/02/2011"}, {kCurrentPeriod, "31 Jul 2011"},
        {kCurrentPeriod, "1/7/2011"},
    };
    // Each case changes only the one date parameter of an otherwise valid request.
    for (const auto& c : cases) {
        EventRequest request = MakeDocumentRequest(document_);
        for (EventParam& param : request.params)
            if (param.keyword == c.keyword)
                param.items = {EventItem::Text(c.date)};
        EXPECT_EQ(Send(request).error, kErrBadParameters) << c.date;
    }
    EXPECT_EQ(Column("SELECT code FROM account WHERE code = '11110'").size(), 1u);
}

TEST_F(Answers, OpenTakesAnExistingDocument) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    ASSERT_EQ(MakeDocument(books_ / "Other.korvane").error, 0);
    // Opening switches back to the first document. A path that does not exist gives
    // kErrCannotMakeDocument.
    EXPECT_EQ(Send(Request(kOpen, {FileParam(kDirectObject, document_.string())})).error, 0);
    EXPECT_EQ(Eval("documentName").directObject, "Books.korvane");
    EXPECT_EQ(Send(Request(kOpen, {FileParam(kDirectObject, (books_ / "none").string())})).error,
              kErrCannotMakeDocument);
}

} // namespace
} // namespace kv::standin::test
