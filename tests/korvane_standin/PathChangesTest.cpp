// An import commits only into the file its document's path names: one
// whose path was changed while it waited to commit is refused.

#include "ServingUnderFaults.h"

namespace kv::standin::test {
namespace {

// Tells when another process waits to write a database file for its readers
// to go: it holds SQLite's reserved and pending locks. The descriptor stays
// open while the watch lives, since closing it would drop every lock this
// process holds on the file.
class WriterWaitingWatch {
  public:
    explicit WriterWaitingWatch(const std::filesystem::path& file)
        : descriptor_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~WriterWaitingWatch() { ::close(descriptor_); }
    WriterWaitingWatch(const WriterWaitingWatch&) = delete;
    WriterWaitingWatch& operator=(const WriterWaitingWatch&) = delete;

    // False when no writer came to wait within a bound that only guards against a hang.
    bool AwaitWriter() const {
        for (int i = 0; i < 120'000; ++i) {
            if (LockedElsewhere(kPendingByte) && LockedElsewhere(kReservedByte))
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

  private:
    // Where SQLite's file locks lie in a database file.
    static constexpr off_t kPendingByte = 0x40000000;
    static constexpr off_t kReservedByte = kPendingByte + 1;

    bool LockedElsewhere(off_t byte) const {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = byte;
        lock.l_len = 1;
        return ::fcntl(descriptor_, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }

    int descriptor_;
};

// What happens to the document's name while an import waits to commit.
struct PathChange {
    const char* name;
    std::function<void(const std::filesystem::path& books)> change;
};

void PrintTo(const PathChange& change, std::ostream* out) {
    *out << change.name;
}

const PathChange kPathChanges[] = {
    // As a restore or a sync tool puts a copy in place.
    {"Replaced",
     [](const std::filesystem::path& books) {
         std::filesystem::rename(books / "Copy.korvane", books / "Books.korvane");
     }},
    {"Removed",
     [](const std::filesystem::path& books) { std::filesystem::remove(books / "Books.korvane"); }},
    // The same file, but reached through a link now.
    {"ReplacedByALinkToIt",
     [](const std::filesystem::path& books) {
         std::filesystem::create_symlink("Kept.korvane", books / "Link.korvane");
         std::filesystem::rename(books / "Link.korvane", books / "Books.korvane");
     }},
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
