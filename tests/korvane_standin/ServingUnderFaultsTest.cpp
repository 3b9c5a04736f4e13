// The stand-in keeps serving whatever its document or a client does: a request
// that meets a fault gets an error reply whose request-log line says why, a
// request made beside idle or stalled peers is answered, and the request after
// it is answered too.

#include "StandinFixture.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "RawClient.h"
#include "platform/EventFrame.h"

namespace kv::standin::test {
namespace {

using namespace korvane;
using namespace std::chrono_literals;

// Another program's connection to a document file.
class OtherProgram {
  public:
    explicit OtherProgram(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file;
    }
    ~OtherProgram() { sqlite3_close(db_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void Run(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << (message != nullptr ? message : "") << " in " << sql;
        sqlite3_free(message);
    }

  private:
    sqlite3* db_ = nullptr;
};

class ServingUnderFaults;

struct FaultCase {
    const char* name;
    // Brings the fault about. What it answers keeps the fault (a lock, a
    // connection) until the request and the one after it are answered.
    std::function<std::shared_ptr<void>(ServingUnderFaults&)> arrange;
    std::function<EventRequest(ServingUnderFaults&)> request;
    std::int64_t error;
    std::string why; // in the reply's request-log line; empty when the request succeeds
    // Checks what the fault left behind, once the request after it is answered.
    std::function<void(ServingUnderFaults&)> afterwards = {};
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class ServingUnderFaults : public BooksTest, public ::testing::WithParamInterface<FaultCase> {
  public:
    ServingUnderFaults() : BooksTest(Options()) {}

    // Sent with a reply limit far below the idle limit, so that a request kept
    // waiting behind an idle peer times out instead of being answered late.
    EventReply SendBeside(const EventRequest& request) {
        return standin_->Transport(kReplyLimit)->Send(request, ReplyWait::Limited);
    }

    const std::filesystem::path& Document() const { return document_; }
    std::filesystem::path InBooks(const std::string& name) const { return books_ / name; }
    kv::test::StandinProcess& Process() { return *standin_; }
    using StandinTest::Column;
    using StandinTest::ErrorLog;
    using StandinTest::MakeDocument;
    using StandinTest::WriteMap;

    // The request-log line of the first reply after the mark.
    std::string ReplyAfter(std::size_t mark) const {
        const std::vector<std::string> log = standin_->RequestLog();
        for (std::size_t i = mark; i < log.size(); ++i)
            if (log[i].starts_with("< "))
                return log[i];
        return {};
    }

  private:
    // Far above what any request here takes: only whether a request is
    // answered beside a stalled peer is checked, never how soon.
    static constexpr auto kReplyLimit = 20s;

    static kv::test::StandinOptions Options() {
        kv::test::StandinOptions options;
        // A locked document fails a request at once instead of after the usual few seconds.
        options.busyTimeout = 100ms;
        options.idleLimit = 60s;
        return options;
    }
};

std::shared_ptr<void> LockDocument(ServingUnderFaults& test) {
    auto other = std::make_shared<OtherProgram>(test.Document());
    other->Run("BEGIN EXCLUSIVE");
    return other;
}

// Changes the open document from outside, then lets go of it.
std::function<std::shared_ptr<void>(ServingUnderFaults&)> ChangeDocument(std::string sql) {
    return [sql](ServingUnderFaults& test) {
        OtherProgram(test.Document()).Run(sql);
        return nullptr;
    };
}

EventRequest Lookup(const std::string& code, const std::string& field) {
    return Request(kEvaluate,
                   {TextParam(kDirectObject, "Lookup(`" + code + "`, `" + field + "`)")});
}

std::function<EventRequest(ServingUnderFaults&)> Asking(EventRequest request) {
    return [request](ServingUnderFaults&) { return request; };
}

const EventRequest kTaxCodes = Request(
    kExport, {TextParam(kDirectObject, "taxrate#[taxcode],"), TextParam(kExportSource, "1")});
const EventRequest kBuildImport =
    Request(kImport, {TextParam(kDirectObject, "WIDGET\t2\tBOLT"), TextParam(kMapName, ":/Build")});

EventRequest OpenDocument(ServingUnderFaults& test) {
    return Request(kOpen, {FileParam(kDirectObject, test.Document().string())});
}

// An SQLite file with the format row of a document and nothing else.
std::shared_ptr<void> FormatRowOnly(ServingUnderFaults& test) {
    OtherProgram(test.InBooks("Bare.korvane"))
        .Run("CREATE TABLE document_info (key TEXT PRIMARY KEY, value TEXT);"
             "INSERT INTO document_info VALUES ('format', 'Korvane stand-in document 1')");
    return nullptr;
}

std::shared_ptr<void> HugeFile(ServingUnderFaults& test) {
    std::ofstream(test.InBooks("Huge.txt")); // sparse: it takes no room on the disk
    std::filesystem::resize_file(test.InBooks("Huge.txt"), std::uintmax_t{1} << 40);
    return nullptr;
}

void SkipWithout(const std::string& what) {
    GTEST_SKIP() << "needs " << what;
}

#if defined(__SANITIZE_ADDRESS__)
void SkipUnderTheAddressSanitizer() {
    // It reserves far more address space than any limit leaves.
    GTEST_SKIP() << "needs a build without the address sanitizer";
}
#endif

std::shared_ptr<void> LittleMemory([[maybe_unused]] ServingUnderFaults& test) {
#if defined(__SANITIZE_ADDRESS__)
    SkipUnderTheAddressSanitizer();
#else
    std::ofstream(test.InBooks("Large.txt"));
    std::filesystem::resize_file(test.InBooks("Large.txt"), std::uintmax_t{512} << 20);
    test.Process().LimitMemory(std::size_t{256} << 20);
#endif
    return nullptr;
}

// Two journals of one date: one whose memo is empty, one whose memo the map
// leaves out. Each is out by 100.00; they balance only when taken as one.
std::shared_ptr<void> NullMemoJournals(ServingUnderFaults& test) {
    test.WriteMap("NullMemo.impo", "record journal\nheader no\ncells 5\ndate = 1\naccount = 2\n"
                                   "amount_cents = 3\ndescription = 5\n"
                                   "memo = 4 when 5 is \"with memo\"\n");
    std::ofstream(test.InBooks("Journals.txt"), std::ios::binary)
        << "30/06/2011\t11200\t100.00\t\twith memo\n"
        << "30/06/2011\t41000\t-100.00\t\twithout\n";
    return nullptr;
}

// Peers that connect and go quiet, each after sending its bytes: nothing, part
// of a frame's length, or half a frame. They stay connected, untouched by the
// requests answered beside them.
class QuietPeers {
  public:
    QuietPeers(const std::string& socketPath, const std::vector<std::string>& sent) {
        for (const std::string& bytes : sent) {
            peers_.push_back(std::make_unique<kv::test::RawClient>(socketPath));
            EXPECT_TRUE(peers_.back()->Connected() && peers_.back()->Send(bytes));
        }
    }
    ~QuietPeers() {
        for (const auto& peer : peers_)
            EXPECT_TRUE(peer->Open()) << "served beside, not closed to make way";
    }
    QuietPeers(const QuietPeers&) = delete;
    QuietPeers& operator=(const QuietPeers&) = delete;

  private:
    std::vector<std::unique_ptr<kv::test::RawClient>> peers_;
};

const std::string kVersionFrame =
    Framed(EncodeRequest(Request(kEvaluate, {TextParam(kDirectObject, "version")})));
const std::string kInsideTheLength = kVersionFrame.substr(0, 2);
const std::string kHalfAFrame = kVersionFrame.substr(0, kVersionFrame.size() / 2);

std::function<std::shared_ptr<void>(ServingUnderFaults&)> Quiet(std::vector<std::string> sent) {
    return [sent](ServingUnderFaults& test) {
        return std::make_shared<QuietPeers>(test.Process().SocketPath(), sent);
    };
}

// The disk full, as far as a file size limit makes it: no file the stand-in
// writes may grow past 16 KiB more than its request log (which takes the lines
// of the requests here) or than the given size (of a file it may write over).
std::shared_ptr<void> FullDisk(ServingUnderFaults& test, std::uintmax_t fileBytes) {
    const std::uintmax_t logBytes =
        std::filesystem::file_size(test.Process().Folder() / "requests.log");
    test.Process().LimitFileSize(std::max(logBytes, fileBytes) + (std::uintmax_t{16} << 10));
    return nullptr;
}

// Too little room for the smallest document.
std::shared_ptr<void> FullDiskForANewFile(ServingUnderFaults& test) {
    return FullDisk(test, 0);
}

// A chart of 5,000 accounts the books do not have, in Chart.txt: importing it
// grows the document by far more than the full disk above leaves room for.
constexpr int kChartAccounts = 5000;

void WriteChart(ServingUnderFaults& test) {
    std::ofstream chart(test.InBooks("Chart.txt"), std::ios::binary);
    chart << kChartHeader;
    for (int i = 0; i < kChartAccounts; ++i)
        chart << ChartRow(std::to_string(90000 + i), "Chart account " + std::to_string(i), "CA",
                          "E");
}

EventRequest ImportTheChart(ServingUnderFaults& test) {
    return ImportFileRequest(test.InBooks("Chart.txt"), ":/Account");
}

// No room for the document to grow, but room to write over what it holds.
std::shared_ptr<void> ChartOnAFullDisk(ServingUnderFaults& test) {
    WriteChart(test);
    return FullDisk(test, std::filesystem::file_size(test.Document()));
}

// The reason is in the import error log, and none of the chart's accounts is
// in the document.
std::function<void(ServingUnderFaults&)> NothingImported(std::string why) {
    return [why](ServingUnderFaults& test) {
        const std::vector<std::string> log = test.ErrorLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(why), std::string::npos) << log[0];
        EXPECT_EQ(test.Column("SELECT count(*) FROM account WHERE name LIKE 'Chart account %'"),
                  std::vector<std::string>{"0"});
    };
}

std::function<EventRequest(ServingUnderFaults&)> MakingNew(std::string name) {
    return [name](ServingUnderFaults& test) { return MakeDocumentRequest(test.InBooks(name)); };
}

// No file named after the document being made is left in the books' folder,
// but the books themselves.
void NothingLeftBehind(ServingUnderFaults& test, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(test.Document().parent_path()))
        EXPECT_TRUE(entry.path().filename().string().find(name) == std::string::npos ||
                    entry.path() == test.Document())
            << entry.path();
}

// Once there is room again, the same making succeeds.
void RetryMakes(ServingUnderFaults& test) {
    NothingLeftBehind(test, "New.korvane");
    test.Process().LimitFileSize(RLIM_INFINITY);
    EXPECT_EQ(test.MakeDocument(test.InBooks("New.korvane")).error, 0);
    EXPECT_EQ(test.SendBeside(Request(kEvaluate, {TextParam(kDirectObject, "documentName")}))
                  .directObject,
              "New.korvane");
    EXPECT_EQ(test.SendBeside(kTaxCodes).directObject, "G,E,");
}

// The document that was to be made anew in place of the open one is still the
// books, open and whole.
void BooksKept(ServingUnderFaults& test) {
    NothingLeftBehind(test, "Books.korvane");
    const EventReply bank = test.SendBeside(Lookup("11110", "account.code"));
    EXPECT_EQ(bank.error, 0);
    EXPECT_EQ(bank.directObject, "11110");
    EXPECT_EQ(test.Column("SELECT code FROM card ORDER BY code"),
              (std::vector<std::string>{"ACM000", "SUP000"}));
}

std::function<EventRequest(ServingUnderFaults&)> ExportingTo(std::string file) {
    return [file](ServingUnderFaults&) {
        EventRequest request = kTaxCodes;
        request.params.push_back(FileParam(kExportFile, file));
        return request;
    };
}

std::shared_ptr<void> FullDevice(ServingUnderFaults&) {
    if (!std::filesystem::is_character_file("/dev/full"))
        SkipWithout("/dev/full");
    return nullptr;
}

// The books' folder read-only while the stand-in has the document open: by the
// immutable flag for root, whom permission bits do not stop, by the permission
// bits for anyone else. Writable again when the object goes.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (::geteuid() == 0)
            immutable_ = SetImmutable(true);
        else
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
    }
    ~ReadOnlyFolder() {
        if (immutable_)
            SetImmutable(false);
        else
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False where the file system keeps no immutable flag.
    bool ReadOnly() const {
        const int made = ::open((folder_ / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (made < 0)
            return true;
        ::close(made);
        std::filesystem::remove(folder_ / "probe");
        return false;
    }

  private:
    bool SetImmutable(bool on) const {
        const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool done = folder >= 0 && ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
        if (folder >= 0)
            ::close(folder);
        return done;
    }

    std::filesystem::path folder_;
    bool immutable_ = false;
};

std::shared_ptr<void> ReadOnlyBooks(ServingUnderFaults& test) {
    WriteChart(test);
    auto folder = std::make_shared<ReadOnlyFolder>(test.Document().parent_path());
    if (!folder->ReadOnly())
        SkipWithout("a way to make a folder read-only here");
    return folder;
}

// The document's name removed while the stand-in has it open; a second name,
// Kept.korvane, keeps the file to look into afterwards.
std::shared_ptr<void> DeleteTheDocument(ServingUnderFaults& test) {
    WriteChart(test);
    std::filesystem::create_hard_link(test.Document(), test.InBooks("Kept.korvane"));
    std::filesystem::remove(test.Document());
    return nullptr;
}

void NothingImportedIntoTheKeptFile(ServingUnderFaults& test) {
    std::filesystem::rename(test.InBooks("Kept.korvane"), test.Document());
    NothingImported("its file was deleted or replaced while it was open")(test);
}

// Another file put in the document's place while the stand-in has it open.
std::shared_ptr<void> ReplaceTheDocument(ServingUnderFaults& test) {
    WriteChart(test);
    std::filesystem::copy_file(test.Document(), test.InBooks("Copy.korvane"));
    std::filesystem::rename(test.InBooks("Copy.korvane"), test.Document());
    return nullptr;
}

// A crowd the stand-in serves beside: replies too long or too large, clients
// that go, read slowly or stall, more connections than descriptors allow.

// The product WIDGET's sales account made a text of the given length.
std::shared_ptr<void> LongSalesAccount(ServingUnderFaults& test, std::size_t length) {
    OtherProgram(test.Document())
        .Run("UPDATE product SET sales_acct = substr(hex(zeroblob(" +
             std::to_string(length / 2 + 1) + ")), 1, " + std::to_string(length) +
             ") WHERE code = 'WIDGET'");
    return nullptr;
}

const EventRequest kSalesAccount = Lookup("WIDGET", "Product.SalesAcct");
const std::string kSalesAccountFrame = Framed(EncodeRequest(kSalesAccount));

std::shared_ptr<void> LargeReplyInLittleMemory([[maybe_unused]] ServingUnderFaults& test) {
#if defined(__SANITIZE_ADDRESS__)
    SkipUnderTheAddressSanitizer();
#else
    LongSalesAccount(test, std::size_t{40} << 20);
    test.Process().LimitMemory(std::size_t{240} << 20);
#endif
    return nullptr;
}

using Clients = std::vector<std::unique_ptr<kv::test::RawClient>>;

// Clients that each connect and send their bytes (nothing: stay idle).
std::shared_ptr<Clients> Connected(ServingUnderFaults& test, int count, const std::string& sent) {
    auto clients = std::make_shared<Clients>();
    for (int i = 0; i < count; ++i) {
        clients->push_back(std::make_unique<kv::test::RawClient>(test.Process().SocketPath()));
        EXPECT_TRUE(clients->back()->Connected() && clients->back()->Send(sent));
    }
    return clients;
}

// Twelve clients ask for an answer of 24 MiB, which the memory left cannot
// hold twelve times over, and read it once the next request is answered:
// each gets the whole answer, which goes out to all from the one the document
// keeps.
std::shared_ptr<void> ClientsReadingOneLargeAnswer([[maybe_unused]] ServingUnderFaults& test) {
#if defined(__SANITIZE_ADDRESS__)
    SkipUnderTheAddressSanitizer();
    return nullptr;
#else
    static constexpr std::size_t kLength = std::size_t{24} << 20;
    LongSalesAccount(test, kLength);
    test.Process().LimitMemory(std::size_t{240} << 20);
    std::shared_ptr<Clients> clients = Connected(test, 12, kSalesAccountFrame);
    return std::shared_ptr<void>(nullptr, [clients](void*) {
        for (const auto& client : *clients) {
            const std::optional<EventReply> reply = client->Reply(20s);
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(reply->error, 0);
            EXPECT_EQ(reply->directObject.size(), kLength);
        }
    });
#endif
}

// Room for 32 connections beside the stand-in's own files, and 100 clients.
std::shared_ptr<void> MoreClientsThanDescriptors(ServingUnderFaults& test) {
    test.Process().LimitDescriptors(64);
    return Connected(test, 100, "");
}

// Every one of the 16 places taken by a client that asks a large answer and
// never reads it.
std::shared_ptr<void> ReadersThatNeverRead(ServingUnderFaults& test) {
    LongSalesAccount(test, std::size_t{1} << 20);
    test.Process().LimitDescriptors(48);
    return Connected(test, 20, kSalesAccountFrame);
}

// Twelve clients ask and hang up before the stand-in has read them: none of
// their requests is handled.
std::shared_ptr<void> ClientsGoneBeforeTheirAnswers(ServingUnderFaults& test) {
    test.Process().Suspend();
    Connected(test, 12, kSalesAccountFrame);
    test.Process().Resume();
    return std::shared_ptr<void>(nullptr, [&test](void*) {
        EXPECT_EQ(test.Process().CountRequests("Product.SalesAcct"), 0u);
    });
}

// A client sends a frame of 1 MiB in pieces while new connections keep
// coming into the 8 places: it keeps its place and gets its answer.
std::shared_ptr<void> SenderAmidAFlood(ServingUnderFaults& test) {
    test.Process().LimitDescriptors(40);
    kv::test::RawClient sender(test.Process().SocketPath());
    const std::string frame =
        Framed(EncodeRequest(Lookup(std::string(std::size_t{1} << 20, 'A'), "account.code")));
    auto flood = std::make_shared<Clients>();
    constexpr std::size_t kPiece = 64 * 1024;
    for (std::size_t at = 0; at < frame.size(); at += kPiece) {
        EXPECT_TRUE(sender.Send(std::string_view(frame).substr(at, kPiece)));
        const auto newcomers = Connected(test, 10, "");
        for (auto& client : *newcomers)
            flood->push_back(std::move(client));
        std::this_thread::sleep_for(20ms);
    }
    const auto reply = sender.Reply(20s);
    EXPECT_TRUE(reply && reply->error == 0) << "the sender's connection was replaced";
    return flood;
}

// Two clients each send all but the last byte of the largest frame and stop:
// together they hold the bound on request bytes.
std::shared_ptr<void> TwoStalledLargestFrames(ServingUnderFaults& test) {
    const auto prefix = EncodeFrameLength(static_cast<std::uint32_t>(kMaxFrameBody));
    const std::string almostAFrame =
        std::string(prefix.data(), prefix.size()) + std::string(kMaxFrameBody - 1, 'x');
    return Connected(test, 2, almostAFrame);
}

const FaultCase kFaults[] = {
    {"LockedAccountLookup", LockDocument, Asking(Lookup("11110", "account.code")),
     kErrDocumentFailed, "database is locked"},
    {"LockedJournalMemoLookup", LockDocument, Asking(Lookup("Opening", "journal.memo")),
     kErrDocumentFailed, "database is locked"},
    {"LockedProductAccountLookup", LockDocument, Asking(Lookup("WIDGET", "Product.SalesAcct")),
     kErrDocumentFailed, "database is locked"},
    {"LockedTaxCodeExport", LockDocument, Asking(kTaxCodes), kErrDocumentFailed,
     "database is locked"},
    {"LockedImport", LockDocument, Asking(kBuildImport), kErrDocumentFailed, "database is locked"},
    {"LockedOpen", LockDocument, OpenDocument, kErrCannotMakeDocument, "database is locked"},
    {"LockedMakeNew", LockDocument,
     [](ServingUnderFaults& test) { return MakeDocumentRequest(test.Document()); },
     kErrDocumentFailed, "database is locked"},
    {"OpenWithTheFormatRowOnly", FormatRowOnly,
     [](ServingUnderFaults& test) {
         return Request(kOpen, {FileParam(kDirectObject, test.InBooks("Bare.korvane").string())});
     },
     kErrCannotMakeDocument, "not a Korvane document: "},
    {"OpenWithoutAColumn", ChangeDocument("ALTER TABLE card DROP COLUMN currency"), OpenDocument,
     kErrCannotMakeDocument, "(no column currency in card)"},
    {"TableDroppedWhileOpen", ChangeDocument("DROP TABLE product"),
     Asking(Lookup("WIDGET", "Product.StockAcct")), kErrDocumentFailed, "no such table: product"},
    {"HugeImportFile", HugeFile,
     [](ServingUnderFaults& test) {
         return ImportFileRequest(test.InBooks("Huge.txt"), "cardXfer.impo");
     },
     kErrFileTooLarge, " is 1099511627776 bytes, more than the "},
    {"ImportWithoutTheMemory", LittleMemory,
     [](ServingUnderFaults& test) {
         return ImportFileRequest(test.InBooks("Large.txt"), "cardXfer.impo");
     },
     kErrOutOfMemory, "out of memory"},
    {"JournalsThatBalanceOnlyWhenNullMemoIsEmpty", NullMemoJournals,
     [](ServingUnderFaults& test) {
         return ImportFileRequest(test.InBooks("Journals.txt"), "NullMemo.impo");
     },
     kErrImportRejected, "do not balance"},
    {"OnePeerSendsNothing", Quiet({""}), Asking(Lookup("11110", "account.code")), 0, ""},
    {"ThreePeersSendNothing", Quiet({"", "", ""}), Asking(Lookup("11110", "account.code")), 0, ""},
    {"OnePeerStopsInsideTheLength", Quiet({kInsideTheLength}),
     Asking(Lookup("11110", "account.code")), 0, ""},
    {"OnePeerStopsHalfWay", Quiet({kHalfAFrame}), Asking(Lookup("11110", "account.code")), 0, ""},
    {"SevenPeersStallEveryWay",
     Quiet({"", kHalfAFrame, kInsideTheLength, "", kHalfAFrame, "", kHalfAFrame}),
     Asking(kTaxCodes), 0, ""},
    {"ReplyLongerThanAFrame",
     [](ServingUnderFaults& test) { return LongSalesAccount(test, kMaxFrameBody); },
     Asking(kSalesAccount), kErrReplyTooLong, "is longer than a frame carries"},
    {"LargeReplyInLittleMemory", LargeReplyInLittleMemory, Asking(kSalesAccount), 0, ""},
    {"MoreClientsThanDescriptors", MoreClientsThanDescriptors,
     Asking(Lookup("11110", "account.code")), 0, ""},
    {"ReadersThatNeverReadInEveryPlace", ReadersThatNeverRead,
     Asking(Lookup("11110", "account.code")), 0, ""},
    {"ClientsGoneBeforeTheirAnswers", ClientsGoneBeforeTheirAnswers,
     Asking(Lookup("11110", "account.code")), 0, ""},
    {"ClientsReadingOneLargeAnswer", ClientsReadingOneLargeAnswer,
     Asking(Lookup("11110", "account.code")), 0, ""},
    {"SenderAmidAFloodOfConnections", SenderAmidAFlood, Asking(Lookup("11110", "account.code")), 0,
     ""},
    {"TwoStalledLargestFrames", TwoStalledLargestFrames, Asking(Lookup("11110", "account.code")), 0,
     ""},
    // A document that cannot be made or written, and a device that takes no bytes.
    {"MakeNewOnAFullDisk", FullDiskForANewFile, MakingNew("New.korvane"), kErrCannotMakeDocument,
     "the disk is full", RetryMakes},
    {"RemakeTheOpenDocumentOnAFullDisk", FullDiskForANewFile, MakingNew("Books.korvane"),
     kErrCannotMakeDocument, "the disk is full", BooksKept},
    {"ExportToAFullDevice", FullDevice, ExportingTo("/dev/full"), kErrFileNotFound,
     "cannot write /dev/full: No space left on device"},
    {"ImportOnAFullDisk", ChartOnAFullDisk, ImportTheChart, kErrDocumentFailed, "the disk is full",
     NothingImported("the disk is full")},
    {"ImportIntoAReadOnlyFolder", ReadOnlyBooks, ImportTheChart, kErrDocumentFailed,
     "its folder is read-only", NothingImported("its folder is read-only")},
    {"ImportIntoADeletedDocument", DeleteTheDocument, ImportTheChart, kErrDocumentFailed,
     "its file was deleted or replaced while it was open", NothingImportedIntoTheKeptFile},
    {"ImportIntoAReplacedDocument", ReplaceTheDocument, ImportTheChart, kErrDocumentFailed,
     "its file was deleted or replaced while it was open",
     NothingImported("its file was deleted or replaced while it was open")},
};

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

const FaultCase kDocumentFaults[] = {
    {"RemakeADocumentWithItsChartInTheLog", ChartInTheLog, MakingNew("Books.korvane"), 0, "",
     NewBooksTakeTheChart},
    {"RemakeADocumentAnotherProgramHoldsInWalMode",
     HeldOpen("PRAGMA journal_mode = WAL;" + kTwoHundredCards + "SELECT count(*) FROM card"),
     MakingNew("Books.korvane"), kErrDocumentFailed,
     kNotReplaced + "another program keeps it locked", BooksKeptWithCards(kBooksCards + 200)},
    {"RemakeADocumentAnotherProgramIsWriting", HeldOpen("BEGIN IMMEDIATE;" + kTwoHundredCards),
     MakingNew("Books.korvane"), kErrDocumentFailed,
     kNotReplaced + "another program keeps it locked", BooksKeptWithCards(kBooksCards)},
    {"RemakeADocumentAnotherProgramHoldsInRollbackMode", HeldOpen(kTwoHundredCards),
     MakingNew("Books.korvane"), kErrDocumentFailed, kNotReplaced + "a process holds its file open",
     BooksKeptWithCards(kBooksCards + 200)},
    {"MakeNewOverADocumentAnotherProgramHoldsInWalMode", OtherBooksHeldInWalMode,
     MakingNew("Other.korvane"), kErrDocumentFailed,
     kNotReplaced + "another program keeps it locked",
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
    {"ImportBreakingARuleOfTheDocumentsOwn", ChartAgainstARuleOfTheDocument, ImportTheChart,
     kErrImportRejected, "the document refuses the row (step: account 90002 is reserved)",
     NothingImported("Line 4: the document refuses the row (step: account 90002 is reserved)")},
};

TEST_P(ServingUnderFaults, AnswersTheFaultAndTheNextRequest) {
    const FaultCase& fault = GetParam();
    const std::shared_ptr<void> held = fault.arrange(*this);
    if (IsSkipped())
        return;
    const std::size_t mark = standin_->RequestLog().size();
    const EventReply reply = SendBeside(fault.request(*this));
    EXPECT_EQ(reply.error, fault.error);
    const std::string line = ReplyAfter(mark);
    if (fault.why.empty())
        EXPECT_EQ(line.find(" ! "), std::string::npos) << line;
    else
        EXPECT_NE(line.find(" ! "), std::string::npos) << line;
    EXPECT_NE(line.find(fault.why), std::string::npos) << line;

    const EventReply next = SendBeside(Request(kEvaluate, {TextParam(kDirectObject, "version")}));
    EXPECT_EQ(next.error, 0);
    EXPECT_EQ(next.directObject, "8.0.1");
    if (fault.afterwards)
        fault.afterwards(*this);
}

INSTANTIATE_TEST_SUITE_P(Faults, ServingUnderFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(DocumentFaults, ServingUnderFaults, ::testing::ValuesIn(kDocumentFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::standin::test
