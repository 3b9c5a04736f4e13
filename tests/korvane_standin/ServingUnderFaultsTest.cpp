// The stand-in keeps serving whatever its document or a client does: a request
// that meets a fault gets an error reply whose request-log line says why, a
// request made beside idle or stalled peers is answered, and the request after
// it is answered too; a request that arrives while another is handled is read
// whole, however long that one takes.

#include "StandinFixture.h"

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "PatternedText.h"
#include "RawClient.h"
#include "korvane_standin/Document.h"
#include "platform/Descriptor.h"
#include "platform/EventFrame.h"
#include "platform/ListeningSocket.h"
#include "tests/support/TempFolder.h"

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
    // Runs one statement with the text as its parameter ?1.
    void Run(const std::string& sql, const std::string& text) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK ||
            sqlite3_bind_text64(statement, 1, text.data(), text.size(), SQLITE_STATIC,
                                SQLITE_UTF8) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_DONE)
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
        sqlite3_finalize(statement);
    }

  private:
    sqlite3* db_ = nullptr;
};

// Waits that guard against a hang alone: however busy the machine, a request
// here is answered far sooner.
constexpr auto kHangGuard = 3min;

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
    // The reply to the case's request.
    const EventReply& Answered() const { return answered_; }
    // Said by an arrangement that cannot be made here: the case skips, giving
    // what it needs.
    void CannotRunWithout(std::string what) { missing_ = std::move(what); }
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

  protected:
    EventReply answered_;
    std::string missing_;

  private:
    // Far above what any request here takes: only whether a request is
    // answered beside a stalled peer is checked, never how soon.
    static constexpr auto kReplyLimit = kHangGuard;

    static kv::test::StandinOptions Options() {
        kv::test::StandinOptions options;
        // A locked document fails a request at once instead of after the usual few seconds.
        options.busyTimeout = 100ms;
        options.idleLimit = 10min;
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

#if defined(__SANITIZE_ADDRESS__)
void CannotRunUnderTheAddressSanitizer(ServingUnderFaults& test) {
    // It reserves far more address space than any limit leaves.
    test.CannotRunWithout("a build without the address sanitizer");
}
#endif

std::shared_ptr<void> LittleMemory([[maybe_unused]] ServingUnderFaults& test) {
#if defined(__SANITIZE_ADDRESS__)
    CannotRunUnderTheAddressSanitizer(test);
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

EventRequest ExportingTaxCodes(ServingUnderFaults& test) {
    return ExportingTo(test.InBooks("Tax codes.txt").string())(test);
}

void TaxCodesExported(ServingUnderFaults& test) {
    std::ifstream exported(test.InBooks("Tax codes.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exported), {}), "G,E,");
}

std::shared_ptr<void> FullDevice(ServingUnderFaults& test) {
    if (!std::filesystem::is_character_file("/dev/full"))
        test.CannotRunWithout("/dev/full");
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
        test.CannotRunWithout("a way to make a folder read-only here");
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

// The product WIDGET's sales account made a patterned text of the given length.
std::shared_ptr<void> LongSalesAccount(ServingUnderFaults& test, std::size_t length) {
    OtherProgram(test.Document())
        .Run("UPDATE product SET sales_acct = ?1 WHERE code = 'WIDGET'",
             kv::test::PatternedText(length));
    return nullptr;
}

// The whole sales account came back, byte for byte.
std::function<void(ServingUnderFaults&)> SalesAccountAnswered(std::size_t length) {
    return [length](ServingUnderFaults& test) {
        EXPECT_TRUE(
            kv::test::SameBytes(test.Answered().directObject, kv::test::PatternedText(length)));
    };
}

const EventRequest kSalesAccount = Lookup("WIDGET", "Product.SalesAcct");
const std::string kSalesAccountFrame = Framed(EncodeRequest(kSalesAccount));

constexpr std::size_t kLargeReply = std::size_t{40} << 20;

std::shared_ptr<void> LargeReplyInLittleMemory([[maybe_unused]] ServingUnderFaults& test) {
#if defined(__SANITIZE_ADDRESS__)
    CannotRunUnderTheAddressSanitizer(test);
#else
    LongSalesAccount(test, kLargeReply);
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
    CannotRunUnderTheAddressSanitizer(test);
    return nullptr;
#else
    static constexpr std::size_t kLength = std::size_t{24} << 20;
    LongSalesAccount(test, kLength);
    test.Process().LimitMemory(std::size_t{240} << 20);
    std::shared_ptr<Clients> clients = Connected(test, 12, kSalesAccountFrame);
    return std::shared_ptr<void>(nullptr, [clients](void*) {
        const std::string expected = kv::test::PatternedText(kLength);
        for (const auto& client : *clients) {
            const std::optional<EventReply> reply = client->Reply(kHangGuard);
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(reply->error, 0);
            EXPECT_TRUE(kv::test::SameBytes(reply->directObject, expected));
        }
    });
#endif
}

// Room for 32 connections beside the stand-in's own files, and 100 clients;
// the request needs a file of its own.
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
    const auto reply = sender.Reply(kHangGuard);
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

// Paths no file can have, files and folders another user planted, files
// written over: nothing is written anywhere but where it was asked, through no
// link, and no more open than what it replaces.

using namespace std::string_literals;

// A user who is not the one running the test: root may give files to it,
// which is what another user's planted link or folder looks like.
constexpr uid_t kOtherUser = 4242;

std::shared_ptr<void> NoFault(ServingUnderFaults&) {
    return nullptr;
}

// Answers whether the case cannot run here, for want of root.
bool WithoutRoot(ServingUnderFaults& test) {
    if (::geteuid() == 0)
        return false;
    test.CannotRunWithout("root, who may give a file to another user");
    return true;
}

std::filesystem::path VictimFile(ServingUnderFaults& test) {
    return test.Process().Folder() / "Victim.txt";
}

// A file of the user's outside the books, that another user's link leads to.
void WriteVictimFile(ServingUnderFaults& test) {
    std::ofstream(VictimFile(test), std::ios::binary) << "the victim's own";
}

void VictimUntouched(ServingUnderFaults& test) {
    EXPECT_EQ(kv::test::ReadAll(VictimFile(test)), "the victim's own");
}

// The names in the books' folder, sorted.
std::vector<std::string> BooksFolder(ServingUnderFaults& test) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(test.Document().parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The books' folder holds the books and the given names, nothing else.
void OnlyInBooks(ServingUnderFaults& test, std::vector<std::string> names) {
    names.insert(names.end(), {"Books.korvane", "Import.txt", kCustomPluginsFolder});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(BooksFolder(test), names);
}

// The books, open, whole and as they were made; the document's path the one they have.
void BooksWhole(ServingUnderFaults& test) {
    EXPECT_EQ(test.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(test.Column("SELECT count(*) FROM account"), std::vector<std::string>{"11"});
    EXPECT_EQ(test.Column("SELECT count(*) FROM product"), std::vector<std::string>{"4"});
    BooksKept(test);
    EXPECT_EQ(
        test.SendBeside(Request(kEvaluate, {TextParam(kDirectObject, "PlatformDocumentPath")}))
            .directObject,
        test.Document().string());
}

std::function<void(ServingUnderFaults&)> BooksWholeAnd(std::vector<std::string> alsoInBooks) {
    return [alsoInBooks](ServingUnderFaults& test) {
        BooksWhole(test);
        OnlyInBooks(test, alsoInBooks);
    };
}

std::shared_ptr<void> HiddenNamesake(ServingUnderFaults& test) {
    std::ofstream(test.InBooks(".out"), std::ios::binary) << "kept";
    return nullptr;
}

void NamesakeKept(ServingUnderFaults& test) {
    BooksWholeAnd({".out"})(test);
    EXPECT_EQ(kv::test::ReadAll(test.InBooks(".out")), "kept");
}

const std::string kForgedLines = "\n< 0 \"forged\"\n> KRVN aevt/quit";

// No line of the request log is one a request's text made.
void NoForgedLine(ServingUnderFaults& test) {
    for (const std::string& line : test.Process().RequestLog())
        EXPECT_TRUE(line != "< 0 \"forged\"" && line != "> KRVN aevt/quit") << line;
}

std::function<EventRequest(ServingUnderFaults&)> ImportingWithMap(std::string map) {
    return [map](ServingUnderFaults&) {
        return Request(kImport, {TextParam(kDirectObject, "X"), TextParam(kMapName, map)});
    };
}

std::filesystem::path ScriptsFolder(ServingUnderFaults& test) {
    return test.InBooks(kCustomPluginsFolder) / kScriptsFolder;
}

// Another user's link in the import error log's place, leading to the victim's file.
void PlantErrorLogLink(ServingUnderFaults& test) {
    const std::filesystem::path log = ScriptsFolder(test) / kImportErrorLog;
    std::filesystem::create_symlink(VictimFile(test), log);
    EXPECT_EQ(::lchown(log.c_str(), kOtherUser, kOtherUser), 0);
}

// The Scripts folder made anew by another user, with their link in it.
std::shared_ptr<void> ScriptsFolderOfAnotherUser(ServingUnderFaults& test) {
    if (WithoutRoot(test))
        return nullptr;
    WriteVictimFile(test);
    std::filesystem::remove_all(ScriptsFolder(test));
    std::filesystem::create_directory(ScriptsFolder(test));
    EXPECT_EQ(::chown(ScriptsFolder(test).c_str(), kOtherUser, kOtherUser), 0);
    PlantErrorLogLink(test);
    return nullptr;
}

// The user's Scripts folder open to all, as a shared office folder is, and
// another user's link in it.
std::shared_ptr<void> ErrorLogLinkOfAnotherUser(ServingUnderFaults& test) {
    if (WithoutRoot(test))
        return nullptr;
    WriteVictimFile(test);
    std::filesystem::permissions(ScriptsFolder(test), std::filesystem::perms(01777));
    PlantErrorLogLink(test);
    return nullptr;
}

// The plug-ins folder moved to Elsewhere and another user's link to it in its place.
std::shared_ptr<void> PluginsLinkOfAnotherUser(ServingUnderFaults& test) {
    if (WithoutRoot(test))
        return nullptr;
    const std::filesystem::path plugins = test.InBooks(kCustomPluginsFolder);
    std::filesystem::rename(plugins, test.InBooks("Elsewhere"));
    std::filesystem::create_directory_symlink(test.InBooks("Elsewhere"), plugins);
    EXPECT_EQ(::lchown(plugins.c_str(), kOtherUser, kOtherUser), 0);
    return nullptr;
}

void NoErrorLogElsewhere(ServingUnderFaults& test) {
    BooksWholeAnd({"Elsewhere"})(test);
    EXPECT_FALSE(
        std::filesystem::exists(test.InBooks("Elsewhere") / kScriptsFolder / kImportErrorLog));
}

void VictimAndBooksUntouched(ServingUnderFaults& test) {
    VictimUntouched(test);
    BooksWholeAnd({})(test);
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Out.txt, private to its owner.
std::shared_ptr<void> PrivateOutputFile(ServingUnderFaults& test) {
    std::ofstream(test.InBooks("Out.txt"), std::ios::binary) << "old";
    std::filesystem::permissions(test.InBooks("Out.txt"), std::filesystem::perms(0600));
    return nullptr;
}

void PrivateOutputWritten(ServingUnderFaults& test) {
    BooksWholeAnd({"Out.txt"})(test);
    EXPECT_EQ(kv::test::ReadAll(test.InBooks("Out.txt")), "G,E,");
    EXPECT_EQ(ModeOf(test.InBooks("Out.txt")), 0600);
}

// Out.txt, with a second name Also.txt.
std::shared_ptr<void> OutputFileOfTwoNames(ServingUnderFaults& test) {
    std::ofstream(test.InBooks("Out.txt"), std::ios::binary) << "old";
    std::filesystem::create_hard_link(test.InBooks("Out.txt"), test.InBooks("Also.txt"));
    return nullptr;
}

void BothNamesWritten(ServingUnderFaults& test) {
    BooksWholeAnd({"Also.txt", "Out.txt"})(test);
    EXPECT_EQ(kv::test::ReadAll(test.InBooks("Also.txt")), "G,E,");
    EXPECT_TRUE(std::filesystem::equivalent(test.InBooks("Out.txt"), test.InBooks("Also.txt")));
}

// Out.txt, a link to the victim's file.
std::shared_ptr<void> OutputLink(ServingUnderFaults& test) {
    WriteVictimFile(test);
    std::filesystem::create_symlink(VictimFile(test), test.InBooks("Out.txt"));
    return nullptr;
}

void OutputLinkKept(ServingUnderFaults& test) {
    VictimUntouched(test);
    BooksWholeAnd({"Out.txt"})(test);
    EXPECT_TRUE(std::filesystem::is_symlink(test.InBooks("Out.txt")));
}

std::shared_ptr<void> PrivateDocument(ServingUnderFaults& test) {
    std::filesystem::permissions(test.Document(), std::filesystem::perms(0600));
    return nullptr;
}

// The books made anew, and still private.
void RemadePrivate(ServingUnderFaults& test) {
    EXPECT_EQ(ModeOf(test.Document()), 0600);
    EXPECT_EQ(test.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(test.Column("SELECT count(*) FROM card"), std::vector<std::string>{"0"});
    OnlyInBooks(test, {});
}

// A new document's mode is the usual one, 0666 less the umask.
void NewDocumentMode(ServingUnderFaults& test) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(test.InBooks("New.korvane")), 0666 & ~mask);
    OnlyInBooks(test, {"New.korvane"});
}

// The open document's files, reached by other paths than its own, or by
// another name of the file.
const std::string kTheDocumentsFiles = "leads to the open document or one of its files";

std::function<EventRequest(ServingUnderFaults&)>
ExportingBeside(std::function<std::filesystem::path(ServingUnderFaults&)> file) {
    return [file](ServingUnderFaults& test) { return ExportingTo(file(test))(test); };
}

std::shared_ptr<void> SecondNameOfTheDocument(ServingUnderFaults& test) {
    std::filesystem::create_hard_link(test.Document(), test.InBooks("Second.korvane"));
    return nullptr;
}

std::shared_ptr<void> LinkToTheBooksFolder(ServingUnderFaults& test) {
    std::filesystem::create_directory_symlink(test.Document().parent_path(),
                                              test.Process().Folder() / "Linked");
    return nullptr;
}

// The import error log's place taken by another name of the document.
std::shared_ptr<void> ErrorLogAsASecondNameOfTheDocument(ServingUnderFaults& test) {
    std::filesystem::create_hard_link(test.Document(), ScriptsFolder(test) / kImportErrorLog);
    return nullptr;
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
    {"LargeReplyInLittleMemory", LargeReplyInLittleMemory, Asking(kSalesAccount), 0, "",
     SalesAccountAnswered(kLargeReply)},
    {"MoreClientsThanDescriptors", MoreClientsThanDescriptors, ExportingTaxCodes, 0, "",
     TaxCodesExported},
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
    // Paths no file can have, files and folders another user planted, files written over.
    {"MakeNewAtAPathWithANul", NoFault, MakingNew("Books.korvane\0.bak"s), kErrBadParameters,
     "Books.korvane\\0.bak\": it holds a NUL byte", BooksWholeAnd({})},
    {"OpenAPathWithANul", NoFault,
     [](ServingUnderFaults& test) {
         return Request(kOpen, {FileParam(kDirectObject, test.Document().string() + "\0x"s)});
     },
     kErrBadParameters, "it holds a NUL byte", BooksWholeAnd({})},
    {"ImportAFileWithANul",
     [](ServingUnderFaults& test) {
         WriteChart(test);
         return nullptr;
     },
     [](ServingUnderFaults& test) {
         return ImportFileRequest(test.InBooks("Chart.txt").string() + "\0x"s, ":/Account");
     },
     kErrBadParameters, "it holds a NUL byte", NothingImported("it holds a NUL byte")},
    {"ExportToAPathWithANulBesideAHiddenNamesake", HiddenNamesake,
     [](ServingUnderFaults& test) {
         return ExportingTo(test.InBooks("out").string() + "\0x"s)(test);
     },
     kErrBadParameters, "it holds a NUL byte", NamesakeKept},
    {"MakeNewAtAPathOfForgedLogLines", NoFault, Asking(MakeDocumentRequest("x" + kForgedLines)),
     kErrFileNotFound, "not an absolute path: x\\n< 0 \"forged\"\\n> KRVN aevt/quit",
     [](ServingUnderFaults& test) {
         NoForgedLine(test);
         BooksWholeAnd({})(test);
     }},
    {"ImportWithAMapNameOfForgedLogLines", NoFault, ImportingWithMap("NoSuchMap" + kForgedLines),
     kErrBadMap, "Import map NoSuchMap\\n< 0 \"forged\"\\n> KRVN aevt/quit: no import map is named",
     [](ServingUnderFaults& test) {
         NoForgedLine(test);
         const std::vector<std::string> log = test.ErrorLog();
         ASSERT_EQ(log.size(), 1u);
         EXPECT_TRUE(
             log[0].starts_with("Import map NoSuchMap\\n< 0 \"forged\"\\n> KRVN aevt/quit: "))
             << log[0];
         BooksWholeAnd({})(test);
     }},
    {"ImportErrorLogInAScriptsFolderOfAnotherUser", ScriptsFolderOfAnotherUser,
     ImportingWithMap("NoSuchMap.impo"), kErrBadMap,
     std::string(kScriptsFolder) + " belongs to another user (4242); nothing is written into it)",
     VictimAndBooksUntouched},
    {"ImportErrorLogAtALinkOfAnotherUser", ErrorLogLinkOfAnotherUser,
     ImportingWithMap("NoSuchMap.impo"), kErrBadMap,
     std::string(kImportErrorLog) + "; nothing is written through a link)",
     VictimAndBooksUntouched},
    {"ImportErrorLogBeyondAPluginsLinkOfAnotherUser", PluginsLinkOfAnotherUser,
     ImportingWithMap("NoSuchMap.impo"), kErrBadMap,
     std::string(kCustomPluginsFolder) +
         " is a link of another user (4242); nothing is written through it)",
     NoErrorLogElsewhere},
    {"ExportOverAPrivateFile", PrivateOutputFile,
     [](ServingUnderFaults& test) { return ExportingTo(test.InBooks("Out.txt"))(test); }, 0, "",
     PrivateOutputWritten},
    {"ExportOverAFileOfTwoNames", OutputFileOfTwoNames,
     [](ServingUnderFaults& test) { return ExportingTo(test.InBooks("Out.txt"))(test); }, 0, "",
     BothNamesWritten},
    {"ExportToALink", OutputLink,
     [](ServingUnderFaults& test) { return ExportingTo(test.InBooks("Out.txt"))(test); },
     kErrFileNotFound, "Out.txt; nothing is written through a link", OutputLinkKept},
    {"ExportOverTheOpenDocument", NoFault,
     ExportingBeside([](ServingUnderFaults& test) { return test.Document(); }), kErrBadParameters,
     kTheDocumentsFiles, BooksWholeAnd({})},
    {"ExportOverTheDocumentsJournalNotThereYet", NoFault,
     ExportingBeside(
         [](ServingUnderFaults& test) { return test.InBooks("Books.korvane-journal"); }),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({})},
    {"ExportOverTheDocumentByWayOfDotDot", NoFault, ExportingBeside([](ServingUnderFaults& test) {
         return test.InBooks(kCustomPluginsFolder) / ".." / "Books.korvane";
     }),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({})},
    {"ExportOverTheDocumentsLogThroughALinkToItsFolder", LinkToTheBooksFolder,
     ExportingBeside([](ServingUnderFaults& test) {
         return test.Process().Folder() / "Linked" / "Books.korvane-wal";
     }),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({})},
    {"ExportOverASecondNameOfTheDocument", SecondNameOfTheDocument,
     ExportingBeside([](ServingUnderFaults& test) { return test.InBooks("Second.korvane"); }),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({"Second.korvane"})},
    {"ImportErrorLogAtASecondNameOfTheDocument", ErrorLogAsASecondNameOfTheDocument,
     ImportingWithMap("NoSuchMap.impo"), kErrBadMap,
     kTheDocumentsFiles + ", which nothing is written over)", BooksWholeAnd({})},
    {"RemakeAPrivateDocument", PrivateDocument, MakingNew("Books.korvane"), 0, "", RemadePrivate},
    {"MakeANewDocument", NoFault, MakingNew("New.korvane"), 0, "", NewDocumentMode},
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
// 12 and 13 of the file).
std::function<std::shared_ptr<void>(ServingUnderFaults&)> JournalsAgainstARule(std::string raise) {
    return [raise](ServingUnderFaults& test) {
        std::ofstream journals(test.InBooks("Journals.txt"), std::ios::binary);
        journals << kJournalHeader;
        for (int i = 0; i < 10; ++i) {
            const std::string memo = "T" + std::to_string(i);
            journals << Line(With(JournalCells(kRowDate, "11110", "10"), 2, memo))
                     << Line(With(JournalCells(kRowDate, "41000", "-10"), 2, memo));
        }
        OtherProgram(test.Document())
            .Run("CREATE TRIGGER t BEFORE INSERT ON journal_line WHEN NEW.memo = 'T5' BEGIN "
                 "SELECT RAISE(" +
                 raise + "); END");
        return nullptr;
    };
}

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
    EXPECT_EQ(test.SendBeside(Request(kOpen, {FileParam(kDirectObject, copy.string())})).error, 0);
    return nullptr;
}

const FaultCase kDocumentFaults[] = {
    {"RemakeADocumentInWalModeThatAnotherProgramHasOpen", BooksInWalModeOpenElsewhere,
     MakingNew("Books.korvane"), kErrDocumentFailed, kNotReplaced + "a process holds its file open",
     [](ServingUnderFaults& test) {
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
    {"RemakeADocumentWithItsChartInTheLog", ChartInTheLog, MakingNew("Books.korvane"), 0, "",
     NewBooksTakeTheChart},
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
    {"ImportIntoADocumentWhoseRuleRollsBack", JournalsAgainstARule("ROLLBACK, 'no'"),
     ImportTheJournals, kErrImportRejected, "Line 12: the document refuses the row (step: no)",
     NoJournalLineStored({"Line 12: the document refuses the row (step: no)"})},
    {"ImportIntoADocumentWhoseRuleDropsRows", JournalsAgainstARule("IGNORE"), ImportTheJournals,
     kErrImportRejected, "Line 12: the document did not store the row",
     NoJournalLineStored({"Line 12: the document did not store the row",
                          "Line 13: the document did not store the row"})},
};

TEST_P(ServingUnderFaults, AnswersTheFaultAndTheNextRequest) {
    const FaultCase& fault = GetParam();
    const std::shared_ptr<void> held = fault.arrange(*this);
    if (!missing_.empty())
        GTEST_SKIP() << "needs " << missing_;
    const std::size_t mark = standin_->RequestLog().size();
    answered_ = SendBeside(fault.request(*this));
    const EventReply& reply = answered_;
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

// A stand-in that waits for another program's lock, and keeps an idle
// connection, as long as given.
kv::test::StandinOptions WithLimits(std::chrono::milliseconds busyTimeout,
                                    std::chrono::milliseconds idleLimit) {
    kv::test::StandinOptions options;
    options.busyTimeout = busyTimeout;
    options.idleLimit = idleLimit;
    return options;
}

// Waits (up to the guard) until the stand-in has logged a request after the
// mark, that is, has begun to handle it.
void AwaitRequest(const kv::test::StandinProcess& standin, std::size_t mark) {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (standin.Requests(mark).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(standin.Requests(mark).empty()) << "the request never came";
}

// A stand-in kept on one request, by a document another program keeps locked,
// for far longer than its idle limit, which is far longer than a round trip.
class ServingWhileBusy : public BooksTest {
  public:
    ServingWhileBusy() : BooksTest(WithLimits(6s, 1s)) {}
};

// The sender's connection is served (its idle clock started) before the
// stand-in is kept busy; its import then keeps arriving while the other
// request is handled and after, long past the idle limit since the connection
// was last served: the bytes that come keep it from being taken for idle.
TEST_F(ServingWhileBusy, AnImportSentWhileAnotherRequestIsHandledIsStoredWhole) {
    constexpr int kAccounts = 80'000;
    std::string chart = kChartHeader;
    for (int i = 0; i < kAccounts; ++i)
        chart +=
            ChartRow(std::to_string(100000 + i), "Chart account " + std::to_string(i), "CA", "E");
    ASSERT_GT(chart.size(), std::size_t{3} << 20) << "far more than the socket holds unread";
    kv::test::RawClient sender(standin_->SocketPath());
    ASSERT_TRUE(sender.Send(
        Framed(EncodeRequest(Request(kEvaluate, {TextParam(kDirectObject, "version")})))));
    ASSERT_TRUE(sender.Reply(kHangGuard).has_value());

    auto lock = std::make_unique<OtherProgram>(document_);
    lock->Run("BEGIN EXCLUSIVE");
    const std::size_t mark = standin_->Requests().size();
    std::thread busy([this, &lock] {
        EXPECT_EQ(standin_->Transport(kHangGuard)
                      ->Send(Lookup("11110", "account.code"), ReplyWait::Limited)
                      .error,
                  kErrDocumentFailed);
        lock.reset();
    });
    AwaitRequest(*standin_, mark);

    const bool sent = sender.Send(Framed(EncodeRequest(
        Request(kImport, {TextParam(kDirectObject, chart), TextParam(kMapName, ":/Account")}))));
    const auto reply = sender.Reply(kHangGuard);
    busy.join();
    EXPECT_TRUE(sent) << "the sender was closed while its bytes kept coming";
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->error, 0);
    EXPECT_EQ(Column("SELECT count(*) FROM account WHERE name LIKE 'Chart account %'"),
              std::vector<std::string>{std::to_string(kAccounts)});
}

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

// The stand-in's own life: stopped by a signal, or quitting after another
// took its socket's path. It answers the request at hand, leaves the document
// whole, removes its own socket and no other file, and exits 0.

class StandinLife : public BooksTest {
  public:
    // A request waits for another program's lock far longer than any stop may take.
    StandinLife() : BooksTest(WithLimits(60s, 60s)) {}

    kv::test::StandinProcess& Process() { return *standin_; }
    std::filesystem::path SocketPath() const { return standin_->SocketPath(); }
    using StandinTest::Column;
    using StandinTest::Count;
    const std::filesystem::path& Document() const { return document_; }

    // The request on a client of its own, its reply taken on another thread.
    std::future<EventReply> SendAside(const EventRequest& request) {
        auto client = standin_->Transport(kHangGuard);
        return std::async(std::launch::async,
                          [client, request] { return client->Send(request, ReplyWait::Limited); });
    }
    std::string LastReply() const {
        const std::vector<std::string> log = standin_->RequestLog();
        return log.empty() ? "" : log.back();
    }
    void ExpectEndedCleanly() {
        EXPECT_EQ(standin_->WaitForEnd(kHangGuard), std::optional<int>(0));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SocketPath())))
            << "its socket was left behind";
        EXPECT_EQ(Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
};

// What the stand-in is busy with when the signal comes, and what it answers.
struct StopCase {
    const char* name;
    int signal;
    // Brings the state about; what it answers is kept until the signal came.
    std::function<std::shared_ptr<void>(StandinLife&)> arrange;
    // Sent (when not empty) and logged before the signal.
    std::optional<EventRequest> request;
    // Done right after the signal.
    std::function<void(std::shared_ptr<void>&)> afterSignal;
    std::int64_t error;
    std::string why;     // in the reply's request-log line
    std::string imports; // build components in the document afterwards
};

void PrintTo(const StopCase& stop, std::ostream* out) {
    *out << stop.name;
}

class StoppedBySignal : public StandinLife, public ::testing::WithParamInterface<StopCase> {};

std::shared_ptr<void> Nothing(StandinLife&) {
    return nullptr;
}

std::shared_ptr<void> LockTheDocument(StandinLife& test) {
    auto other = std::make_shared<OtherProgram>(test.Document());
    other->Run("BEGIN EXCLUSIVE");
    return other;
}

// Every build component inserted runs a query that never ends.
std::shared_ptr<void> EndlessInsert(StandinLife& test) {
    OtherProgram(test.Document())
        .Run("CREATE TRIGGER endless BEFORE INSERT ON build_component BEGIN SELECT count(*) FROM "
             "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n); "
             "END");
    return nullptr;
}

void LetGo(std::shared_ptr<void>& held) {
    held.reset();
}

void KeepIt(std::shared_ptr<void>&) {}

const StopCase kStops[] = {
    {"IdleOnSigterm", SIGTERM, Nothing, std::nullopt, KeepIt, 0, "", "0"},
    {"ImportWaitingForALockLetGoOnSigint", SIGINT, LockTheDocument, kBuildImport, LetGo, 0, "",
     "1"},
    {"ImportWaitingForALockKeptOnSighup", SIGHUP, LockTheDocument, kBuildImport, KeepIt,
     kErrDocumentFailed, "another program keeps it locked", "0"},
    {"EndlessImportOnSigterm", SIGTERM, EndlessInsert, kBuildImport, KeepIt, kErrDocumentFailed,
     "the stand-in was stopped before the request was done", "0"},
};

TEST_P(StoppedBySignal, AnswersTheRequestAtHandRemovesItsSocketAndExitsZero) {
    const StopCase& stop = GetParam();
    std::shared_ptr<void> held = stop.arrange(*this);
    kv::test::RawClient idle(SocketPath().string());
    const std::size_t mark = Process().Requests().size();
    std::future<EventReply> reply;
    if (stop.request) {
        reply = SendAside(*stop.request);
        AwaitRequest(Process(), mark);
    }
    Process().Signal(stop.signal);
    stop.afterSignal(held);
    if (stop.request) {
        const EventReply answered = reply.get();
        EXPECT_EQ(answered.error, stop.error);
        EXPECT_EQ(LastReply().find(" ! ") != std::string::npos, !stop.why.empty()) << LastReply();
        EXPECT_NE(LastReply().find(stop.why), std::string::npos) << LastReply();
    }
    EXPECT_TRUE(idle.ClosedWithin(kHangGuard));
    held.reset();
    ExpectEndedCleanly();
    EXPECT_EQ(Count("build_component"), stop.imports);
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedBySignal, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// A stand-in that would keep a connection that takes nothing for ten minutes,
// far longer than the test waits for its end.
class StoppedBeforeAReplyIsTaken : public BooksTest {
  public:
    StoppedBeforeAReplyIsTaken() : BooksTest(WithLimits(60s, 10min)) {}
};

// After a stop signal a reply its peer does not take keeps the stand-in no
// longer than the grace, not until the peer would be found idle.
TEST_F(StoppedBeforeAReplyIsTaken, EndsSoonAfterTheSignal) {
    OtherProgram(document_).Run("UPDATE product SET sales_acct = ?1 WHERE code = 'WIDGET'",
                                kv::test::PatternedText(std::size_t{16} << 20));
    kv::test::RawClient reader(standin_->SocketPath());
    const std::size_t mark = standin_->RequestLog().size();
    ASSERT_TRUE(reader.Send(kSalesAccountFrame));
    // The reply is under way once it is logged: far more than the socket holds.
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (
        std::chrono::steady_clock::now() < deadline &&
        (standin_->RequestLog().size() <= mark || !standin_->RequestLog().back().starts_with("< ")))
        std::this_thread::sleep_for(1ms);
    standin_->Signal(SIGTERM);
    EXPECT_EQ(standin_->WaitForEnd(kHangGuard), std::optional<int>(0));
}

// Started as nohup starts it, the stand-in keeps SIGHUP ignored: it serves on
// after one, and a SIGTERM still stops it.
class StartedByNohup : public BooksTest {
  public:
    StartedByNohup() : BooksTest(HangUpIgnored()) {}

  private:
    static kv::test::StandinOptions HangUpIgnored() {
        kv::test::StandinOptions options;
        options.hangUpIgnored = true;
        return options;
    }
};

TEST_F(StartedByNohup, KeepsSighupIgnored) {
    standin_->Signal(SIGHUP);
    const EventReply reply =
        standin_->Transport(kHangGuard)
            ->Send(Request(kEvaluate, {TextParam(kDirectObject, "version")}), ReplyWait::Limited);
    EXPECT_EQ(reply.error, 0);
    EXPECT_EQ(standin_->WaitForEnd(0ms), std::nullopt) << "SIGHUP stopped it";
    standin_->Signal(SIGTERM);
    EXPECT_EQ(standin_->WaitForEnd(kHangGuard), std::optional<int>(0));
}

// Someone removed the stand-in's socket file and put another in its place;
// a client that kept its connection asks the stand-in to quit.
struct TakenPathCase {
    const char* name;
    // Puts the other file at the path; what it answers keeps it there.
    std::function<std::shared_ptr<void>(const std::string& path)> takeThePath;
};

void PrintTo(const TakenPathCase& taken, std::ostream* out) {
    *out << taken.name;
}

class QuitAfterThePathWasTaken : public StandinLife,
                                 public ::testing::WithParamInterface<TakenPathCase> {};

const TakenPathCase kTakenPaths[] = {
    {"ByAnotherListener",
     [](const std::string& path) { return std::make_shared<ListeningSocket>(path); }},
    {"ByAFile",
     [](const std::string& path) {
         std::ofstream(path) << "someone's file";
         return nullptr;
     }},
};

TEST_P(QuitAfterThePathWasTaken, LeavesTheOtherFileThere) {
    const auto client = Process().Transport(kHangGuard);
    ASSERT_EQ(
        client->Send(Request(kEvaluate, {TextParam(kDirectObject, "version")}), ReplyWait::Limited)
            .error,
        0);
    std::filesystem::remove(SocketPath());
    const std::shared_ptr<void> other = GetParam().takeThePath(SocketPath());
    struct stat taken {};
    ASSERT_EQ(::lstat(SocketPath().c_str(), &taken), 0);

    EXPECT_EQ(client->Send(Request(kQuit), ReplyWait::Limited).error, 0);
    EXPECT_EQ(Process().WaitForEnd(kHangGuard), std::optional<int>(0));
    struct stat after {};
    ASSERT_EQ(::lstat(SocketPath().c_str(), &after), 0) << "the other file was removed";
    EXPECT_EQ(after.st_ino, taken.st_ino);
}

INSTANTIATE_TEST_SUITE_P(Paths, QuitAfterThePathWasTaken, ::testing::ValuesIn(kTakenPaths),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::standin::test
