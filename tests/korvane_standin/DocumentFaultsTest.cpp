// The stand-in keeps serving whatever another program does with its
// documents: a document held open elsewhere is not replaced, one changed
// elsewhere is answered as it is now, and an import against a rule of the
// document stores nothing.

#include "ServingUnderFaults.h"

namespace kv::standin::test {
namespace {

// A document replaced, kept or changed while another program has it or had it:
// in WAL mode, with a journal left behind, damaged, with rules of its own.

// The books' numbers of accounts and cards.
constexpr int kBooksAccounts = 11;
constexpr int kBooksCards = 2;
// Of a document just made: the stand-in's own control accounts, no card.
constexpr int kNewAccounts = 4;

// Another program's connection to the document, kept open once the SQL has run.
std::function<std::shared_ptr<void>(ServingUnderFaults&)> HeldOpen(std::string sql) {
    return [sql](ServingUnderFaults& test) {
        auto other = std::make_shared<OtherProgram>(test.Document());
        other->Run(sql);
        return other;
    };
}

// A copy of the books, Other.korvane, that another program keeps open in WAL mode.
std::shared_ptr<void> OtherBooksHeldInWalMode(ServingUnderFaults& test) {
    OtherProgram(test.Document())
        .Run("VACUUM INTO '" + test.InBooks("Other.korvane").string() + "'");
    auto other = std::make_shared<OtherProgram>(test.InBooks("Other.korvane"));
    other->Run("PRAGMA journal_mode = WAL; DELETE FROM card");
    return other;
}

const std::string kTwoHundredCards =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
    "INSERT INTO card (code) SELECT 'OTHER' || i FROM n;";

// The document at its place holds together and holds so many accounts and cards.
void Intact(ServingUnderFaults& test, int accounts, int cards) {
    EXPECT_EQ(test.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(test.Column("SELECT count(*) FROM account"),
              std::vector<std::string>{std::to_string(accounts)});
    EXPECT_EQ(test.Column("SELECT count(*) FROM card"),
              std::vector<std::string>{std::to_string(cards)});
}

// Another program put the document in WAL mode and let go; the stand-in opened
// it again and imported the chart, whose pages wait in the log.
std::shared_ptr<void> ChartInTheLog(ServingUnderFaults& test) {
    OtherProgram(test.Document()).Run("PRAGMA journal_mode = WAL");
    WriteChart(test);
    EXPECT_EQ(test.SendBeside(OpenDocument(test)).error, 0);
    EXPECT_EQ(test.SendBeside(ImportTheChart(test)).error, 0);
    EXPECT_TRUE(std::filesystem::exists(test.InBooks("Books.korvane-wal")));
    return nullptr;
}

// The new document is whole and new, nothing of the old one's files beside it,
// and takes the chart.
void NewBooksTakeTheChart(ServingUnderFaults& test) {
    NothingLeftBehind(test, "Books.korvane");
    Intact(test, kNewAccounts, 0);
    EXPECT_EQ(test.SendBeside(ImportTheChart(test)).error, 0);
    NothingLeftBehind(test, "Books.korvane");
    Intact(test, kNewAccounts + kChartAccounts, 0);
}

// The books hold so many cards, and the stand-in still has them open; no new
// file was left beside them.
std::function<void(ServingUnderFaults&)> BooksKeptWithCards(int cards) {
    return [cards](ServingUnderFaults& test) {
        NothingLeftBehind(test, "Books.korvane.new");
        Intact(test, kBooksAccounts, cards);
        const EventReply bank = test.SendBeside(Lookup("11110", "account.code"));
        EXPECT_EQ(bank.error, 0);
        EXPECT_EQ(bank.directObject, "11110");
    };
}

const std::string kNotReplaced = "open, so it is not replaced: ";

// A damaged copy of the books, Damaged.korvane: its last page overwritten.
std::shared_ptr<void> DamagedCopy(ServingUnderFaults& test) {
    OtherProgram(test.Document())
        .Run("VACUUM INTO '" + test.InBooks("Damaged.korvane").string() + "'");
    const auto size = std::filesystem::file_size(test.InBooks("Damaged.korvane"));
    std::fstream file(test.InBooks("Damaged.korvane"),
                      std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(size - 4096));
    file << std::string(4096, 'x');
    return nullptr;
}

// The product WIDGET's sales account asked and kept; then another program
// changes the document.
std::function<std::shared_ptr<void>(ServingUnderFaults&)> AnsweredThenChanged(std::string sql) {
    return [sql](ServingUnderFaults& test) {
        EXPECT_EQ(test.SendBeside(kSalesAccount).error, 0);
        OtherProgram(test.Document()).Run(sql);
        return nullptr;
    };
}

// The same with the document in WAL mode before the answer is kept: another
// program's commit then leaves the file's header alone.
std::function<std::shared_ptr<void>(ServingUnderFaults&)>
AnsweredInWalModeThenChanged(std::string sql) {
    return [sql](ServingUnderFaults& test) {
        OtherProgram(test.Document()).Run("PRAGMA journal_mode = WAL");
        return AnsweredThenChanged(sql)(test);
    };
}

std::function<void(ServingUnderFaults&)> SalesAccountNow(std::string account) {
    return [account](ServingUnderFaults& test) {
        EXPECT_EQ(test.SendBeside(kSalesAccount).directObject, account);
    };
}

// A rule another program added to the document: account 90002 may not be added.
std::shared_ptr<void> ChartAgainstARuleOfTheDocument(ServingUnderFaults& test) {
    WriteChart(test);
    OtherProgram(test.Document())
        .Run("CREATE TRIGGER reserved BEFORE INSERT ON account WHEN NEW.code = '90002' "
             "BEGIN SELECT RAISE(ABORT, 'account 90002 is reserved'); END");
    return nullptr;
}

// Ten journals of two lines each, T0 to T9, in Journals.txt, and a rule
// another program added to the document that acts on the lines of T5 (on lines
// 12 and 13 of the file): the step it takes before or after each is inserted.
std::function<std::shared_ptr<void>(ServingUnderFaults&)> JournalsAgainstARule(std::string when,
                                                                               std::string step) {
    return [when, step](ServingUnderFaults& test) {
        std::ofstream journals(test.InBooks("Journals.txt"), std::ios::binary);
        journals << kJournalHeader;
        for (int i = 0; i < 10; ++i) {
            const std::string memo = "T" + std::to_string(i);
            journals << Line(With(JournalCells(kRowDate, "11110", "10"), 2, memo))
                     << Line(With(JournalCells(kRowDate, "41000", "-10"), 2, memo));
        }
        OtherProgram(test.Document())
            .Run("CREATE TRIGGER t " + when +
                 " INSERT ON journal_line WHEN NEW.memo = 'T5' BEGIN " + step + "; END");
        return nullptr;
    };
}

const std::string kChangedRowsNotSent = "the document changed rows the import did not send";

EventRequest ImportTheJournals(ServingUnderFaults& test) {
    return ImportFileRequest(test.InBooks("Journals.txt"), "JnlXfer.impo");
}

// The import error log is the lines given, and no journal line is stored.
std::function<void(ServingUnderFaults&)> NoJournalLineStored(std::vector<std::string> log) {
    return [log](ServingUnderFaults& test) {
        EXPECT_EQ(test.ErrorLog(), log);
        EXPECT_EQ(test.Column("SELECT count(*) FROM journal_line"), std::vector<std::string>{"0"});
    };
}

// The books in WAL mode, and another program that opened the file and has
// read nothing from it yet: it holds no lock.
std::shared_ptr<void> BooksInWalModeOpenElsewhere(ServingUnderFaults& test) {
    OtherProgram(test.Document()).Run("PRAGMA journal_mode = WAL");
    return std::make_shared<Descriptor>(::open(test.Document().c_str(), O_RDONLY | O_CLOEXEC));
}

// A document name of that many bytes.
std::string NameOfLength(std::size_t bytes) {
    return std::string(bytes - std::string_view(".korvane").size(), 'N') + ".korvane";
}

// The document made takes an import.
void TakesAnImport(ServingUnderFaults& test) {
    std::ofstream(test.InBooks("Account.txt"), std::ios::binary)
        << kChartHeader << ChartRow("90000", "Chart account", "CA", "E");
    const EventReply imported =
        test.SendBeside(ImportFileRequest(test.InBooks("Account.txt"), ":/Account"));
    EXPECT_EQ(imported.error, 0) << imported.errorText;
    EXPECT_EQ(test.SendBeside(Lookup("90000", "account.code")).directObject, "90000");
}

// A copy of the books at a name that leaves no room for a journal, open.
std::shared_ptr<void> BooksOpenAtAFullLengthName(ServingUnderFaults& test) {
    WriteChart(test);
    const std::filesystem::path copy = test.InBooks(NameOfLength(NAME_MAX));
    std::filesystem::copy_file(test.Document(), copy);
    OpenedAt(test, copy);
    return nullptr;
}

// The same copy open through Short.korvane, a link to it: SQLite names the
// journal after the copy's own name.
std::shared_ptr<void> BooksAtAFullLengthNameOpenThroughALink(ServingUnderFaults& test) {
    BooksOpenAtAFullLengthName(test);
    std::filesystem::create_symlink(NameOfLength(NAME_MAX), test.InBooks("Short.korvane"));
    OpenedAt(test, test.InBooks("Short.korvane"));
    return nullptr;
}

// The books in WAL mode, opened through Link.korvane, a link since removed:
// the stand-in's own connection to them is the one to close before they are
// replaced.
std::shared_ptr<void> BooksInWalModeOpenedThroughALinkSinceRemoved(ServingUnderFaults& test) {
    OtherProgram(test.Document()).Run("PRAGMA journal_mode = WAL");
    std::filesystem::create_symlink("Books.korvane", test.InBooks("Link.korvane"));
    OpenedAt(test, test.InBooks("Link.korvane"));
    std::filesystem::remove(test.InBooks("Link.korvane"));
    return nullptr;
}

// The books made anew are whole and are the document open.
void NewBooksOpen(ServingUnderFaults& test) {
    NothingLeftBehind(test, "Books.korvane");
    Intact(test, kNewAccounts, 0);
    EXPECT_EQ(test.SendBeside(Lookup("11110", "account.code")).directObject, "");
}

const FaultCase kDocumentFaults[] = {
    {"RemakeADocumentInWalModeThatAnotherProgramHasOpen", BooksInWalModeOpenElsewhere,
     MakingNew("Books.korvane"), kErrDocumentFailed, kNotReplaced + "a process holds its file open",
     [](ServingUnderFaults& test) {
         EXPECT_EQ(test.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
         EXPECT_EQ(test.SendBeside(Lookup("11110", "account.code")).directObject, "11110");
     }},
    {"MakeNewAtALinkToADocumentInWalMode",
     [](ServingUnderFaults& test) -> std::shared_ptr<void> {
         OtherProgram(test.Document()).Run("PRAGMA journal_mode = WAL");
         std::filesystem::create_symlink(test.Document(), test.InBooks("Link.korvane"));
         return nullptr;
     },
     MakingNew("Link.korvane"), kErrCannotMakeDocument, "nothing is written through a link",
     [](ServingUnderFaults& test) {
         EXPECT_TRUE(std::filesystem::is_symlink(test.InBooks("Link.korvane")));
         EXPECT_EQ(test.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
         EXPECT_EQ(test.SendBeside(Lookup("11110", "account.code")).directObject, "11110");
     }},
    {"MakeNewAtANameThatLeavesRoomForItsJournal", NoFault, MakingNew(NameOfLength(247)), 0, "",
     TakesAnImport},
    {"MakeNewAtANameThatLeavesNoRoomForItsJournal", NoFault, MakingNew(NameOfLength(NAME_MAX)),
     kErrCannotMakeDocument, kNoRoomForJournal,
     [](ServingUnderFaults& test) {
         NothingLeftBehind(test, "NNNN");
         BooksKept(test);
     }},
    {"ImportIntoADocumentWhoseNameLeavesNoRoomForItsJournal", BooksOpenAtAFullLengthName,
     ImportTheChart, kErrDocumentFailed, kNoRoomForJournal},
    {"ImportThroughALinkIntoADocumentWhoseNameLeavesNoRoomForItsJournal",
     BooksAtAFullLengthNameOpenThroughALink, ImportTheChart, kErrDocumentFailed, kNoRoomForJournal},
    {"RemakeADocumentWithItsChartInTheLog", ChartInTheLog, MakingNew("Books.korvane"), 0, "",
     NewBooksTakeTheChart},
    {"RemakeADocumentInWalModeOpenedThroughALinkSinceRemoved",
     BooksInWalModeOpenedThroughALinkSinceRemoved, MakingNew("Books.korvane"), 0, "", NewBooksOpen},
    {"RemakeADocumentAnotherProgramHoldsInWalMode",
     HeldOpen("PRAGMA journal_mode = WAL;" + kTwoHundredCards + "SELECT count(*) FROM card"),
     MakingNew("Books.korvane"), kErrDocumentFailed, kNotReplaced + "a process holds its file open",
     BooksKeptWithCards(kBooksCards + 200)},
    {"RemakeADocumentAnotherProgramIsWriting", HeldOpen("BEGIN IMMEDIATE;" + kTwoHundredCards),
     MakingNew("Books.korvane"), kErrDocumentFailed, kNotReplaced + "a process holds its file open",
     BooksKeptWithCards(kBooksCards)},
    {"RemakeADocumentAnotherProgramHoldsInRollbackMode", HeldOpen(kTwoHundredCards),
     MakingNew("Books.korvane"), kErrDocumentFailed, kNotReplaced + "a process holds its file open",
     BooksKeptWithCards(kBooksCards + 200)},
    {"MakeNewOverADocumentAnotherProgramHoldsInWalMode", OtherBooksHeldInWalMode,
     MakingNew("Other.korvane"), kErrDocumentFailed, kNotReplaced + "a process holds its file open",
     [](ServingUnderFaults& test) {
         NothingLeftBehind(test, "Other.korvane.new");
         EXPECT_TRUE(std::filesystem::exists(test.InBooks("Other.korvane-wal")));
         BooksKept(test);
     }},
    {"RemakeADocumentWithAPersistentJournalBeside",
     ChangeDocument("PRAGMA journal_mode = PERSIST;" + kTwoHundredCards),
     MakingNew("Books.korvane"), 0, "",
     [](ServingUnderFaults& test) {
         NothingLeftBehind(test, "Books.korvane");
         Intact(test, kNewAccounts, 0);
     }},
    {"MakeNewBesideAJournalOfAnotherDocument",
     [](ServingUnderFaults& test) {
         std::ofstream(test.InBooks("New.korvane-journal")) << "a journal of a document gone";
         return nullptr;
     },
     MakingNew("New.korvane"), kErrCannotMakeDocument, "a file of another document is at ",
     [](ServingUnderFaults& test) {
         EXPECT_FALSE(std::filesystem::exists(test.InBooks("New.korvane")));
         EXPECT_TRUE(std::filesystem::exists(test.InBooks("New.korvane-journal")));
         BooksKept(test);
     }},
    {"OpenADamagedDocument", DamagedCopy,
     [](ServingUnderFaults& test) {
         return Request(kOpen,
                        {FileParam(kDirectObject, test.InBooks("Damaged.korvane").string())});
     },
     kErrCannotMakeDocument, "it fails its integrity check", BooksKept},
    {"ProductAccountChangedByAnotherProgram",
     AnsweredThenChanged("UPDATE product SET sales_acct = '41999' WHERE code = 'WIDGET'"),
     Asking(kSalesAccount), 0, "", SalesAccountNow("41999")},
    {"ProductDeletedByAnotherProgram",
     AnsweredThenChanged("DELETE FROM product WHERE code = 'WIDGET'"), Asking(kSalesAccount), 0, "",
     SalesAccountNow("")},
    {"ProductAccountChangedByAnotherProgramInWalMode",
     AnsweredInWalModeThenChanged("UPDATE product SET sales_acct = '41999' WHERE code = 'WIDGET'"),
     Asking(kSalesAccount), 0, "", SalesAccountNow("41999")},
    {"ImportBreakingARuleOfTheDocumentsOwn", ChartAgainstARuleOfTheDocument, ImportTheChart,
     kErrImportRejected, "the document refuses the row (step: account 90002 is reserved)",
     NothingImported("Line 4: the document refuses the row (step: account 90002 is reserved)")},
    {"ImportIntoADocumentWhoseRuleRollsBack",
     JournalsAgainstARule("BEFORE", "SELECT RAISE(ROLLBACK, 'no')"), ImportTheJournals,
     kErrImportRejected, "Line 12: the document refuses the row (step: no)",
     NoJournalLineStored({"Line 12: the document refuses the row (step: no)"})},
    {"ImportIntoADocumentWhoseRuleDropsRows",
     JournalsAgainstARule("BEFORE", "SELECT RAISE(IGNORE)"), ImportTheJournals, kErrImportRejected,
     "Line 12: the document did not store the row",
     NoJournalLineStored({"Line 12: the document did not store the row",
                          "Line 13: the document did not store the row"})},
    {"ImportIntoADocumentWhoseRuleDeletesRowsOnceInserted",
     JournalsAgainstARule("AFTER", "DELETE FROM journal_line WHERE rowid = NEW.rowid"),
     ImportTheJournals, kErrImportRejected, kChangedRowsNotSent,
     NoJournalLineStored({kChangedRowsNotSent})},
    {"ImportIntoADocumentWhoseRuleCopiesRowsOnceInserted",
     JournalsAgainstARule("AFTER", "INSERT INTO journal_line (date, memo, account, amount_cents) "
                                   "VALUES (NEW.date, 'copy', NEW.account, NEW.amount_cents)"),
     ImportTheJournals, kErrImportRejected, kChangedRowsNotSent,
     NoJournalLineStored({kChangedRowsNotSent})},
};

INSTANTIATE_TEST_SUITE_P(DocumentFaults, ServingUnderFaults, ::testing::ValuesIn(kDocumentFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::standin::test
