// The whole program as a user runs it: the open dialog picks the sample
// company, a press of "Convert File" in the real window runs every step
// against the Korvane stand-in, and the new Korvane document holds the whole
// company, balanced, while the MYOB file stays as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ProcessLocale.h"
#include "SampleCompany.h"
#include "StandinProcess.h"
#include "app/App.h"
#include "app/ui/Startup.h"
#include "app/ui/TestWindow.h"
#include "bridge/KorvaneApplication.h"
#include "platform/DateText.h"
#include "tests/convert/support/LogLines.h"
#include "tests/convert/support/RecordingTransport.h"
#include "tests/convert/support/StandinStepTest.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Records the status label's text each time it is painted.
class PaintedTexts : public QObject {
  public:
    explicit PaintedTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint &&
            (texts.empty() || texts.back() != label_.text().toStdString()))
            texts.push_back(label_.text().toStdString());
        return false;
    }
    std::vector<std::string> texts;

  private:
    QLabel& label_;
};

// Import files, and the run's folders for them, left beside the MYOB file.
std::vector<std::string> ImportFilesLeft(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if ((entry.path().extension() == ".txt" && name.starts_with("KV")) ||
            name.starts_with("KVImport-"))
            left.push_back(name);
    }
    return left;
}

// The first line where two texts differ, as each has it.
std::string FirstDifferentLine(const std::string& text, const std::string& expected) {
    const std::vector<std::string> lines = test::LogLinesOf(text);
    const std::vector<std::string> expectedLines = test::LogLinesOf(expected);
    const auto [line, expectedLine] = std::ranges::mismatch(lines, expectedLines);
    return (line == lines.end() ? "(no line)" : *line) + "\nwhere the C locale gives\n" +
           (expectedLine == expectedLines.end() ? "(no line)" : *expectedLine);
}

// Every row of every table of a Korvane document, table by table.
std::map<std::string, Rows> DocumentContents(const fs::path& document) {
    test::KorvaneDocument db(document);
    std::map<std::string, Rows> contents;
    for (const auto& table : db.Query("SELECT name FROM sqlite_master WHERE type = 'table'"))
        contents[table.at(0)] = db.Query("SELECT * FROM \"" + table.at(0) + "\" ORDER BY rowid");
    return contents;
}

// What the sample company's description implies the document holds.
struct Implied {
    int cards = 0;
    int products = 0;
    int stockedItems = 0; // items with opening stock: one stock line each
    int buildComponents = 0;
    int bankItems = 0;
    int outstandingInvoices = 0;
    int documentLines = 0; // lines of open quotes and orders with an item or an account
};

Implied ImpliedBy(const test::Company& company) {
    Implied implied;
    implied.cards = static_cast<int>(company.cards.size());
    // Every item, and the run's two pseudo items: StockAdj and Misc.
    implied.products = static_cast<int>(company.items.size()) + 2;
    auto isItem = [&](std::int64_t id) {
        return std::ranges::any_of(company.items,
                                   [&](const test::Item& item) { return item.id == id; });
    };
    for (const test::Item& item : company.items)
        implied.stockedItems += item.inventoried && item.assetAccount != 0 && item.unitsInStock > 0;
    for (const test::BuildComponent& build : company.buildComponents)
        implied.buildComponents += isItem(build.item) && isItem(build.component);
    for (const test::BankItem& item : company.bankItems)
        implied.bankItems += item.kind != 0 && item.reconciled == 0;
    auto isOpenDocument = [&](std::int64_t id) {
        return std::ranges::any_of(company.invoices, [&](const test::Invoice& invoice) {
            return invoice.id == id && invoice.status <= 1;
        });
    };
    // Outstanding: of either open status; a document of an unknown type as a sale.
    for (const test::Invoice& invoice : company.invoices)
        implied.outstandingInvoices += invoice.status == 2 || invoice.status == 3;
    for (const test::InvoiceLine& line : company.invoiceLines)
        implied.documentLines +=
            isOpenDocument(line.parent) && (line.item != 0 || line.account != 0);
    return implied;
}

// The document holds every record the sample implies.
void ExpectWhatTheSampleImplies(test::KorvaneDocument& document, const Implied& implied) {
    EXPECT_EQ(document.Count("card"), implied.cards);
    EXPECT_EQ(document.Count("product"), implied.products);
    EXPECT_EQ(document.Count("build_component"), implied.buildComponents);
    EXPECT_EQ(document.Count("bank_item"), implied.bankItems);
    EXPECT_EQ(document.Count("invoice"), implied.outstandingInvoices);
    // One line of the sales order is the one the log names as ignored.
    EXPECT_EQ(document.Count("order_line"), implied.documentLines - 1);
    // Each stock journal: the items' lines and one StockAdj line that balances them.
    const Rows stockJournals = document.Query(
        "SELECT ref, SUM(product <> 'StockAdj'), SUM(product = 'StockAdj'), SUM(value_cents) "
        "FROM stock_line GROUP BY ref ORDER BY ref");
    int stockLines = 0;
    for (const auto& journal : stockJournals) {
        stockLines += std::stoi(journal.at(1));
        EXPECT_EQ(journal.at(2), "1") << "stock journal " << journal.at(0);
        EXPECT_EQ(journal.at(3), "0") << "stock journal " << journal.at(0);
    }
    EXPECT_EQ(stockLines, implied.stockedItems);
}

// Every journal balances, and so do the books.
void ExpectBalanced(test::KorvaneDocument& document) {
    EXPECT_EQ(document.Query("SELECT date, memo, SUM(amount_cents) FROM journal_line "
                             "GROUP BY date, memo HAVING SUM(amount_cents) <> 0"),
              Rows{});
    EXPECT_EQ(document.Query("SELECT SUM(balance_cents) FROM account_balance"), Rows{{"0"}});
    EXPECT_EQ(document.Query("SELECT COUNT(*) FROM posting "
                             "WHERE account NOT IN (SELECT code FROM account)"),
              Rows{{"0"}});
}

// A few values checked by hand against the sample.
void ExpectValuesCheckedByHand(test::KorvaneDocument& document) {
    EXPECT_EQ(document.Query("SELECT name, customer, supplier, addr1_street3, notes, currency "
                             "FROM card WHERE code IN ('ABS000', 'HAR000') ORDER BY code"),
              (Rows{{"A.B. Smith & Co", "2", "0", "Rear entrance",
                     "Account on 30 days.;Call Ann before delivery", "AUD"},
                    {"Harbour View Caf\xC3\xA9", "2", "2", "Rear entrance Dock 3", "Prefers email",
                     ""}}));
    // The hammer's supplier is card 2, the supplier Absolute Audio.
    EXPECT_EQ(document.Query("SELECT p.cog_acct, p.sales_acct, p.stock_acct, c.name "
                             "FROM product p JOIN card c ON c.code = p.supplier "
                             "WHERE p.code = 'HW-100'"),
              (Rows{{"55100", "44100", "11300", "Absolute Audio"}}));
    EXPECT_EQ(document.Query("SELECT quantity, unit_value, value_cents FROM stock_line "
                             "WHERE product = 'HW-100'"),
              (Rows{{"40.0", "12.4", "49600"}}));
    // Tax still due on a partly paid sale: 20.00 of 220.00, 120.00 due.
    EXPECT_EQ(
        document.Query("SELECT i.type, c.name, i.outstanding_cents, i.tax_cents, "
                       "i.description FROM invoice i JOIN card c ON c.code = i.card "
                       "WHERE our_ref IN ('00000102', '00000104', 'B-2002') ORDER BY our_ref"),
        (Rows{{"DI", "Smith Ltd", "12000", "1091", "Invoice Amt: 220.00"},
              {"DI", "\xC3\x89lodie C\xC3\xB4t\xC3\xA9 Design", "8000", "0",
               "Invoice Amt: 80.00EUR@.66"},
              {"CI", "@home Furnishings", "-27500", "-2500", "Invoice Amt: -550.00NZD@1.10"}}));
    // Five ordered, two received: three still to deliver at 49.95 less 5 %.
    EXPECT_EQ(document.Query("SELECT type, quantity, product, account, price_cents, discount, "
                             "line_desc FROM order_line WHERE our_ref = '00000121' "
                             "AND product = 'HW-100'"),
              (Rows{{"SO", "3.0", "HW-100", "44100", "4995", "5.0", "Widgets, blue"}}));
    // The large deposit, and the payment dated 2031 moved to the last date converted.
    EXPECT_EQ(document.Query("SELECT type, date, account, amount_cents, to_from FROM bank_item "
                             "WHERE our_ref IN ('CHQ1010', 'CHQ1015') ORDER BY our_ref"),
              (Rows{{"CR", "2011-09-02", "11110", "125000000", "Northwind Holdings Pty Ltd"},
                    {"CP", "2011-11-15", "11110", "6000", "Bayside Property Management"}}));
    // The month-end adjustments, each against SETUP or a tax control account
    // (the journal checks above show they balance): unpresented items add
    // payments back to and take deposits off their bank account, outstanding
    // invoices take the tax still due off receivables and payables.
    EXPECT_EQ(document.Query("SELECT date, account, amount_cents FROM journal_line "
                             "WHERE memo = 'Adj on Outstanding Transactions' "
                             "AND account NOT IN ('SETUP', 'GSTREC', 'GSTPAID') ORDER BY rowid"),
              (Rows{
                  {"2009-08-31", "11110", "7500"},   // an old cheque of 75.00
                  {"2011-05-31", "11200", "-2091"},  // sales tax due: 10.00 + 20.00 * 120 / 220
                  {"2011-05-31", "22100", "-3000"},  // purchase tax due: 30.00
                  {"2011-06-30", "11120", "-31040"}, // a deposit of 310.40
                  {"2011-06-30", "11200", "-1805"},  // 5.50 + 0.05 + 4.00 + 7.00 + 1.50
                  {"2011-06-30", "22100", "-3100"},  // 50.00 * 275 / 550 + 6.00
                  {"2011-07-31", "11110", "180000"}, // the rent; savings' 500.00 out and in cancel
                  {"2011-08-31", "11110", "5"},      // a fee; savings' 0.004 is under a cent
                  {"2011-09-30", "11110", "-124654322"}, // 1,250,000.00 in, 3,456.78 out
                  {"2011-09-30", "11130", "-82050"},     // the US dollar deposit
                  {"2011-10-31", "22400", "12995"},      // the card payment
                  {"2011-11-30", "11110", "6000"},       // the payment dated 2031
                  {"2011-11-30", "11200", "-300"},       // the sale dated 2099
              }));
}

class EndToEndTest : public ::testing::Test {
  protected:
    explicit EndToEndTest(const test::StandinOptions& korvane = {})
        : standin(korvane), app(services.AsServices()) {
        SetDateLocale({DateOrder::DayMonthYear, '/'});
        setenv("KORVANE_SOCKET", standin.SocketPath().c_str(), 1);
        sampleFile = standin.Folder() / "Sample Company.myo";
        services.chosenFile = sampleFile.string();
        // The sample's financial year ends on 30 June 2011; the run happens in
        // the November after, so the year popup stands at 2011.
        WriteSampleOn(Date{2011, 11, 15, 10, 30, 0});
        RegisterApp(&app);
    }
    ~EndToEndTest() override { unsetenv("KORVANE_SOCKET"); }

    // The clock stands at the moment, and the sample is written on its day.
    void WriteSampleOn(const Date& moment) {
        services.now = moment;
        sampleOptions.writtenOn = {moment.Year(), moment.Month(), moment.Day()};
        myobw::WriteFile(sample::SampleCompany(sampleOptions), sampleFile);
    }

    fs::path Document() const { return standin.Folder() / "Sample Company.korvane"; }

    // What a run handed Korvane and the document it made.
    struct Conversion {
        std::vector<std::pair<std::string, std::string>> imports; // each import's map and data
        std::map<std::string, Rows> document;
    };

    // A press of "Convert File" with Korvane reached at the stand-in given; the
    // document made is removed afterwards, so that a further run can make it.
    Conversion ConvertThrough(TestWindow& window, const test::StandinProcess& korvane) {
        auto recording = std::make_shared<test::RecordingTransport>(korvane.Transport());
        app.kv = std::make_shared<KorvaneApplication>(recording, services);
        window.mMonth()->setCurrentText("May");
        window.mMonth()->setCurrentText("Jun");
        QTest::mouseClick(window.bProcess(), Qt::LeftButton);
        EXPECT_EQ(window.sStatus()->text(), "Finished");
        Conversion conversion;
        for (const auto& import : recording->imports)
            conversion.imports.emplace_back(import.mapName, import.data);
        if (fs::exists(Document())) {
            conversion.document = DocumentContents(Document());
            fs::remove(Document());
        }
        return conversion;
    }

    test::StandinProcess standin;
    test::FakeServices services;
    App app;
    fs::path sampleFile;
    sample::Options sampleOptions;
};

// The lines the sample is built to cause, in the order of the steps.
std::vector<std::string> ExpectedLog() {
    return {
        // Card 15 names currency record 9, which curcy lacks.
        "Card \"Overseas Client\" (record 15) refers to the currency record \"9\", which the MYOB "
        "file does not hold: converted without a currency",
        // Card 16 names address record 99, which addr lacks.
        "Warning Only: Unexpected EOF for addr: possible MYOB file corruption",
        // Item 8 names text record 77, which alpha lacks.
        "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption",
        // Items 11 and 13 have an empty and a blank item number.
        "Item with record ID 11 has no item number: converted as ITEM01",
        "Item with record ID 13 has no item number: converted as ITEM02",
        // 101 bolts share one item number.
        "Product file has too many duplicates: 101",
        // Document 8 is of type 99, neither a sale nor a purchase.
        "Unknown Invoice Type (99) at record_ID 8",
        // Document 10's currency tag names currency record 9.
        "Invoice 00000110 (record_ID 10): the currency of its currency tag 4 is not in the "
        "currency list: converted without a currency code",
        // A line of the purchase quote names text record 599, which alpha lacks.
        "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption",
        // The sales order sells an item that is only bought: it has no income account.
        "Ignored Missing account in PO/SO SO\tABS000\t23/06/2011\t00000121\tPO-4431\tFrom MYOB\t",
    };
}

TEST_F(EndToEndTest, ConvertsTheWholeSampleCompanyAsAUserRunsIt) {
    const std::string myobBytes = test::ReadAll(sampleFile);
    ASSERT_TRUE(app.Event_Open());
    EXPECT_EQ(services.dialogTitles, std::vector<std::string>{"Select MYOB file"});

    TestWindow window(app);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.sFileName()->text(), "Sample Company.myo");
    PaintedTexts painted(*window.sStatus());
    EXPECT_EQ(window.mYear()->currentText(), "2011");
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);

    // Each step's text was on screen before the step ran; the chart step adds its own.
    const std::vector<std::string> steps = {"Extracting Tax Codes ...",
                                            "Processing: Chart of Accounts",
                                            "Processing: Cards",
                                            "Processing: Items",
                                            "Processing: Unpresented Items",
                                            "Processing: Outstanding invoices",
                                            "Processing: Quotes and Orders",
                                            "Processing: Adjustments"};
    std::size_t next = 0;
    for (const std::string& text : painted.texts)
        if (next < steps.size() && text == steps[next])
            ++next;
    EXPECT_EQ(next, steps.size()) << "painted: " << ::testing::PrintToString(painted.texts);
    EXPECT_EQ(window.sStatus()->text(), "Finished");
    EXPECT_EQ(services.beeps, 1);
    EXPECT_TRUE(services.messages.empty()) << ::testing::PrintToString(services.messages);
    EXPECT_EQ(test::LogLinesOf(app.LogTxt), ExpectedLog());
    EXPECT_EQ(window.eLog()->toPlainText().toStdString(), "Error Log\n" + app.LogTxt);
    EXPECT_TRUE(ImportFilesLeft(standin.Folder()).empty())
        << ::testing::PrintToString(ImportFilesLeft(standin.Folder()));
    EXPECT_EQ(test::ReadAll(sampleFile), myobBytes) << "the MYOB file changed";

    ASSERT_TRUE(fs::exists(Document()));
    {
        test::KorvaneDocument document(Document());
        ExpectWhatTheSampleImplies(document,
                                   ImpliedBy(sample::SampleCompanyRecords(sampleOptions)));
        ExpectBalanced(document);
        ExpectValuesCheckedByHand(document);
    }

    // A further run from the same window into a new Korvane file gives the same document.
    const std::map<std::string, Rows> first = DocumentContents(Document());
    ASSERT_FALSE(first.at("journal_line").empty());
    const std::string firstLog = app.LogTxt;
    ASSERT_TRUE(fs::remove(Document()));
    window.mMonth()->setCurrentText("May");
    window.mMonth()->setCurrentText("Jun");
    ASSERT_TRUE(window.bProcess()->isEnabled());
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);
    EXPECT_EQ(window.sStatus()->text(), "Finished");
    EXPECT_EQ(app.LogTxt, firstLog);
    ASSERT_TRUE(fs::exists(Document()));
    EXPECT_EQ(DocumentContents(Document()), first);
    EXPECT_EQ(test::ReadAll(sampleFile), myobBytes) << "the MYOB file changed";
}

TEST_F(EndToEndTest, ASecondConversionOfTheSameFileStopsAndLeavesTheDocumentAsItIs) {
    ASSERT_TRUE(app.Event_Open());
    TestWindow window(app);
    window.show();
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);
    ASSERT_EQ(window.sStatus()->text(), "Finished");
    // The user goes on working in the converted document.
    test::KorvaneDocument(Document())
        .Query("UPDATE card SET name = 'Smith & Co (since moved)' WHERE code = 'ABS000'");
    const std::string kept = test::ReadAll(Document());

    window.mMonth()->setCurrentText("May");
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);
    EXPECT_EQ(window.sStatus()->text().toStdString(), "Stopped: the Korvane file already exists");
    EXPECT_EQ(app.LogTxt, "`" + Document().string() +
                              "` already exists: the run makes its Korvane file there and "
                              "replaces nothing it did not make, so it stopped and left it as it "
                              "is. Move or rename it, or tick \"Use currently open Korvane file\" "
                              "to convert into the document open in Korvane.\n");
    EXPECT_EQ(window.eLog()->toPlainText().toStdString(), "Error Log\n" + app.LogTxt);
    EXPECT_EQ(services.beeps, 1) << "only the first run finished";
    EXPECT_FALSE(window.bProcess()->isEnabled());
    EXPECT_EQ(test::ReadAll(Document()), kept);
}

// The program as scripts/run.sh starts it: the open dialog picks the sample,
// session does what the user does in the settings window, then "Finished" is
// pressed. Answers the program's exit status.
int RunTheProgram(test::FakeServices& services, const std::function<void(TestWindow&)>& session) {
    // Posted behind the open event, which start-up queues.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<TestWindow*>(widget);
                    window && window->isVisible()) {
                    session(*window);
                    QTest::mouseClick(window->bQuit(), Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no settings window";
            QCoreApplication::exit(0);
        });
    });
    return RunConverter(*qApp, services.AsServices());
}

// Chooses "Jun", as the sample's year ends then, and presses "Convert File";
// answers the status the run leaves.
std::string ConvertJune(TestWindow& window) {
    window.mMonth()->setCurrentText("May");
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);
    return window.sStatus()->text().toStdString();
}

// A run that finished cleanly makes the session's exit status 0; a later run
// that stops does not change it.
TEST_F(EndToEndTest, TheProgramExitsZeroAfterAConversionThatFinishedWhateverFollowed) {
    struct Case {
        const char* name;
        int runs;
        std::string lastStatus;
    };
    const std::vector<Case> cases = {
        {"the sample converted", 1, "Finished"},
        {"then converted again, which is refused", 2, "Stopped: the Korvane file already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Document());
        std::string status;
        const int exitStatus = RunTheProgram(services, [&](TestWindow& window) {
            for (int run = 0; run < c.runs; ++run)
                status = ConvertJune(window);
        });
        EXPECT_EQ(status, c.lastStatus);
        EXPECT_EQ(exitStatus, 0);
    }
}

// Korvane refuses the imports with one map: the bank items unless a test asks for another.
class RefusedImportTest : public EndToEndTest {
  protected:
    explicit RefusedImportTest(const std::string& map = "UnPresXfer")
        : EndToEndTest(Refusing(map)) {}

  private:
    static test::StandinOptions Refusing(const std::string& map) {
        test::StandinOptions options;
        options.failingMaps = {map};
        return options;
    }
};

// Korvane refuses the bank items: the run goes on to its end, which names
// the failed import, and the program's exit status says no conversion
// finished cleanly.
TEST_F(RefusedImportTest, TheRunEndsNamingTheFailedImportAndTheProgramExitsOne) {
    std::string status;
    std::string log;
    const int exitStatus = RunTheProgram(services, [&](TestWindow& window) {
        status = ConvertJune(window);
        log = window.eLog()->toPlainText().toStdString();
    });
    // The chart, journal, cards, items, StockAdj, stock, builds, bank items,
    // invoices, Misc, orders and adjustments: twelve imports.
    EXPECT_EQ(status, "Finished: 1 of 12 imports failed, see the log");
    EXPECT_EQ(services.beeps, 1);
    EXPECT_NE(log.find("Import Error in KVUnpresented, with map UnPresXfer.impo: "),
              std::string::npos)
        << log;
    EXPECT_EQ(exitStatus, kNoCleanConversion);
}

// A program session converting "Jun", into the document open in Korvane
// when asked: the status and the log it leaves, and its exit status.
struct Session {
    std::string status;
    std::string log;
    int exitStatus = -1;
};

Session ConvertJuneInTheProgram(test::FakeServices& services, bool intoTheOpenDocument) {
    Session session;
    session.exitStatus = RunTheProgram(services, [&](TestWindow& window) {
        if (intoTheOpenDocument)
            window.CUseOpen()->click();
        session.status = ConvertJune(window);
        session.log = window.eLog()->toPlainText().toStdString();
    });
    return session;
}

// A run whose chart of accounts Korvane refused stops there, no clean
// finish: the log says so after Korvane's reason, and names the folder where
// the chart and history files stay.
void ExpectStoppedAtTheChart(const Session& session, const fs::path& folder) {
    EXPECT_EQ(session.status,
              "Stopped: the chart of accounts was not imported, so nothing was posted (see the "
              "Error Log)");
    EXPECT_EQ(session.exitStatus, kNoCleanConversion);
    EXPECT_NE(session.log.find("Import Error in KVChoat, with map :/Account: 1006"),
              std::string::npos)
        << session.log;
    const std::vector<std::string> left = ImportFilesLeft(folder);
    ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
    EXPECT_TRUE(session.log.ends_with(
        "Run stopped: the chart of accounts was not imported, so nothing was posted (no history, "
        "cards, items, bank items, invoices, orders or adjustments)\nThe import files this run "
        "left are in " +
        (folder / left.front()).string() + "\n"))
        << session.log;
    EXPECT_TRUE(fs::exists(folder / left.front() / "KVChoat.txt"));
    EXPECT_TRUE(fs::exists(folder / left.front() / "KVJnl.txt"));
}

// A second company, whose account codes are the first's, converted into the
// document open in Korvane: Korvane refuses its chart whole, and the run
// stops there instead of posting onto the first company's accounts.
TEST_F(EndToEndTest, ASecondCompanyWhoseChartIsRefusedLeavesTheFirstCompanysRowsAsTheyAre) {
    ASSERT_EQ(ConvertJuneInTheProgram(services, false).status, "Finished");
    const std::map<std::string, Rows> first = DocumentContents(Document());
    ASSERT_FALSE(first.at("journal_line").empty());

    // The sample's chart a year on: its own history, bank items and documents.
    const fs::path second = standin.Folder() / "Harbour Traders.myo";
    services.now = Date{2012, 11, 15, 10, 30, 0};
    myobw::WriteFile(sample::SampleCompany({.writtenOn = {2012, 11, 15}}), second);
    services.chosenFile = second.string();
    ExpectStoppedAtTheChart(ConvertJuneInTheProgram(services, true), standin.Folder());
    EXPECT_EQ(DocumentContents(Document()), first);
}

// Korvane refuses the chart of the run's new document: the run ends as it
// does for a chart refused by a document already open, and the document
// holds nothing of the company.
class RefusedChartTest : public RefusedImportTest {
  protected:
    RefusedChartTest() : RefusedImportTest(":/Account") {}
};

TEST_F(RefusedChartTest, TheRunStopsPostingNothingAndTheProgramExitsOne) {
    ExpectStoppedAtTheChart(ConvertJuneInTheProgram(services, false), standin.Folder());
    EXPECT_EQ(services.beeps, 0);
    // Besides the facts, tax codes and accounts of every new document: nothing.
    for (const auto& [table, rows] : DocumentContents(Document())) {
        if (table != "document_info" && table != "tax_code" && table != "account") {
            EXPECT_EQ(rows, Rows{}) << table;
        }
    }
    EXPECT_EQ(test::KorvaneDocument(Document()).Query("SELECT * FROM account WHERE code = '11110'"),
              Rows{})
        << "the sample's cheque account";
}

// A sample written on a day and converted that day with "Jun" and the year
// the window shows: firstDate to lastDate is the span every dated row falls in.
struct WritingDay {
    Date moment;
    std::string firstDate, lastDate;
};

void PrintTo(const WritingDay& day, std::ostream* out) {
    *out << "written on " << ShortDateText(day.moment);
}

class SampleOfTheDayTest : public EndToEndTest, public ::testing::WithParamInterface<WritingDay> {};

// The history, stock, bank items, documents, order lines and month-end
// adjustments fall in one span: from the history's first month end to the
// month end of the last date converted.
TEST_P(SampleOfTheDayTest, ConvertsInOneSpanWithTheYearTheWindowShows) {
    const WritingDay& day = GetParam();
    WriteSampleOn(day.moment);
    ASSERT_TRUE(app.Event_Open());
    TestWindow window(app);
    window.show();
    EXPECT_EQ(window.mYear()->currentText().toInt(), day.moment.Year());
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);
    ASSERT_EQ(window.sStatus()->text(), "Finished");

    test::KorvaneDocument document(Document());
    const std::string inSpan = "date BETWEEN '" + day.firstDate + "' AND '" + day.lastDate + "'";
    for (const std::string table :
         {"journal_line", "stock_line", "bank_item", "invoice", "order_line"}) {
        const Rows counts = document.Query("SELECT COUNT(*), SUM(" + inSpan + ") FROM " + table);
        ASSERT_EQ(counts.size(), 1u);
        EXPECT_NE(counts[0][0], "0") << table;
        EXPECT_EQ(counts[0][1], counts[0][0]) << table << " has rows outside the span";
    }
    // The span is no wider than it must be.
    EXPECT_EQ(document.Query("SELECT MIN(date), MAX(date) FROM posting"),
              (Rows{{day.firstDate, day.lastDate}}));
}

INSTANTIATE_TEST_SUITE_P(WrittenAndConverted, SampleOfTheDayTest,
                         ::testing::Values(
                             // The June year end has passed: the run converts up to its own day,
                             // and the far-off items move onto it.
                             WritingDay{Date{2026, 12, 8, 9, 0, 0}, "2024-06-30", "2026-12-31"},
                             // The June year end lies ahead: the run converts up to the month after
                             // it, and the later items move onto that month's end.
                             WritingDay{Date{2027, 2, 10, 9, 0, 0}, "2025-06-30", "2027-07-31"}));

// A comma-decimal locale, taken from the environment at start-up as the window
// toolkit takes it, changes no number: the program and the stand-in in that
// locale give the import files of a run in the C locale byte for byte, and
// the same books.
TEST_F(EndToEndTest, ConvertsTheSameBooksInACommaDecimalLocale) {
    ASSERT_TRUE(app.Event_Open());
    TestWindow window(app);
    window.show();

    Conversion inCommaLocale;
    {
        const auto locale = test::ProcessLocale::Take("de_DE.UTF-8");
        if (!locale)
            GTEST_SKIP() << "de_DE.UTF-8 is not installed and localedef cannot make it";
        test::StandinProcess standinInLocale;
        inCommaLocale = ConvertThrough(window, standinInLocale);
    }
    Conversion inC;
    {
        const auto locale = test::ProcessLocale::Take("C");
        ASSERT_TRUE(locale);
        inC = ConvertThrough(window, standin);
    }

    ASSERT_FALSE(inC.imports.empty());
    ASSERT_EQ(inCommaLocale.imports.size(), inC.imports.size());
    for (std::size_t i = 0; i < inC.imports.size(); ++i) {
        const auto& [map, data] = inC.imports[i];
        EXPECT_EQ(inCommaLocale.imports[i].first, map) << "import " << i;
        EXPECT_TRUE(inCommaLocale.imports[i].second == data)
            << "import " << i << " with " << map << " differs first at\n"
            << FirstDifferentLine(inCommaLocale.imports[i].second, data);
    }
    ASSERT_FALSE(inC.document.at("journal_line").empty());
    for (const auto& [table, rows] : inC.document) {
        const Rows& rowsInLocale = inCommaLocale.document[table];
        EXPECT_EQ(rowsInLocale.size(), rows.size()) << table;
        EXPECT_TRUE(rowsInLocale == rows) << table;
    }
}

TEST_F(EndToEndTest, WithoutKorvaneTheRunStopsAtTheFirstStepAndShowsTheLog) {
    standin.Stop();
    ASSERT_TRUE(app.Event_Open());
    TestWindow window(app);
    window.show();
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);

    EXPECT_EQ(window.sStatus()->text(), "Extracting Tax Codes ...");
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(window.eLog()->isVisible());
    EXPECT_TRUE(window.eLog()->toPlainText().startsWith("Error Log\nError creating Korvane File "))
        << window.eLog()->toPlainText().toStdString();
    EXPECT_FALSE(window.bProcess()->isEnabled());
}

} // namespace
} // namespace kv
