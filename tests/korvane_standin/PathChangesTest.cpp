// An import commits only into the file its document's path names: one
// whose path was changed while it waited to commit is refused.

#include "ServingUnderFaults.h"
#include "WriterWaitingWatch.h"

namespace kv::standin::test {
namespace {

// What happens to the document's name while an import waits to commit.
struct PathChange {
    const char* name;
    std::function<void(const std::filesystem::path& books)> change;
    // Makes another way to the document and answers the path the stand-in
    // opens it by; none: it stays open by its own name.
    std::function<std::filesystem::path(const std::filesystem::path& books)> openedBy = {};
};

void PrintTo(const PathChange& change, std::ostream* out) {
    *out << change.name;
}

// As a restore or a sync tool puts a copy in place.
void ReplacedByTheCopy(const std::filesystem::path& books) {
    std::filesystem::rename(books / "Copy.korvane", books / "Books.korvane");
}

void Removed(const std::filesystem::path& books) {
    std::filesystem::remove(books / "Books.korvane");
}

// Link.korvane, a link to the books.
std::filesystem::path LinkToTheBooks(const std::filesystem::path& books) {
    std::filesystem::create_symlink("Books.korvane", books / "Link.korvane");
    return books / "Link.korvane";
}

const PathChange kPathChanges[] = {
    {"Replaced", ReplacedByTheCopy},
    {"Removed", Removed},
    // The same file, but reached through a link now.
    {"ReplacedByALinkToIt",
     [](const std::filesystem::path& books) {
         std::filesystem::create_symlink("Kept.korvane", books / "Link.korvane");
         std::filesystem::rename(books / "Link.korvane", books / "Books.korvane");
     }},
    // The link still leads to the name, which the file opened no longer has.
    {"ReplacedWhenOpenedThroughALink", ReplacedByTheCopy, LinkToTheBooks},
    {"RemovedWhenOpenedThroughALink", Removed, LinkToTheBooks},
};

// An import kept from committing by another program's reader, for as long as
// the test takes.
class ImportWaitingToCommit : public BooksTest, public ::testing::WithParamInterface<PathChange> {
  public:
    ImportWaitingToCommit() : BooksTest(WithLimits(60s, 60s)) {}
};

TEST_P(ImportWaitingToCommit, IsRefusedWhenItsPathNoLongerNamesTheDocument) {
    const std::string journalLines = Count("journal_line");
    // The file the stand-in has open, kept by a second name to look into afterwards.
    std::filesystem::create_hard_link(document_, books_ / "Kept.korvane");
    std::filesystem::copy_file(document_, books_ / "Copy.korvane");
    std::ofstream(books_ / "Journal.txt", std::ios::binary)
        << kJournalHeader << Line(JournalCells(kRowDate, "11110", "10"))
        << Line(JournalCells(kRowDate, "41000", "-10"));
    if (GetParam().openedBy) {
        const std::filesystem::path opened = GetParam().openedBy(books_);
        ASSERT_EQ(Send(Request(kOpen, {FileParam(kDirectObject, opened.string())})).error, 0);
    }

    const WriterWaitingWatch watch(document_);
    auto reader = std::make_unique<OtherProgram>(document_);
    reader->Run("BEGIN; SELECT count(*) FROM account");
    auto importing = std::async(
        std::launch::async, [client = standin_->Transport(5min),
                             request = ImportFileRequest(books_ / "Journal.txt", "JnlXfer.impo")] {
            return client->Send(request, ReplyWait::Limited);
        });
    ASSERT_TRUE(watch.AwaitWriter()) << "the import never came to wait for the reader";
    GetParam().change(books_);
    reader.reset();

    EXPECT_EQ(importing.get().error, kErrDocumentFailed);
    const std::vector<std::string> log = ErrorLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("its file was deleted or replaced while it was open"), std::string::npos)
        << log[0];
    if (std::filesystem::exists(document_)) {
        EXPECT_EQ(Count("journal_line"), journalLines) << "in the file now at the path";
    }
    std::filesystem::remove(document_);
    std::filesystem::rename(books_ / "Kept.korvane", document_);
    EXPECT_EQ(Count("journal_line"), journalLines) << "in the file the stand-in had open";
}

INSTANTIATE_TEST_SUITE_P(PathChanges, ImportWaitingToCommit, ::testing::ValuesIn(kPathChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::standin::test
