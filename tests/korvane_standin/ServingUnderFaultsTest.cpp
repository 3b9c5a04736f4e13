// The stand-in keeps serving whatever a client, the disk or a path does: a
// request that meets a fault gets an error reply whose request-log line says
// why, a request made beside idle or stalled peers is answered, and the
// request after it is answered too; nothing is written through a link or
// into a folder of another user.

#include "ServingUnderFaults.h"

namespace kv::standin::test {
namespace {

std::shared_ptr<void> LockDocument(ServingUnderFaults& test) {
    auto other = std::make_shared<OtherProgram>(test.Document());
    other->Run("BEGIN EXCLUSIVE");
    return other;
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

// No room for the document to grow, but room to write over what it holds.
std::shared_ptr<void> ChartOnAFullDisk(ServingUnderFaults& test) {
    WriteChart(test);
    return FullDisk(test, std::filesystem::file_size(test.Document()));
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

// A user who is not the one running the test: root may give files to it,
// which is what another user's planted link or folder looks like.
constexpr uid_t kOtherUser = 4242;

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

// The books, open, whole and as they were made; the document's path the one
// they were opened by.
void BooksWhole(ServingUnderFaults& test, const std::filesystem::path& openedBy) {
    EXPECT_EQ(test.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(test.Column("SELECT count(*) FROM account"), std::vector<std::string>{"11"});
    EXPECT_EQ(test.Column("SELECT count(*) FROM product"), std::vector<std::string>{"4"});
    BooksKept(test);
    EXPECT_EQ(
        test.SendBeside(Request(kEvaluate, {TextParam(kDirectObject, "PlatformDocumentPath")}))
            .directObject,
        openedBy.string());
}

using PathIn = std::function<std::filesystem::path(ServingUnderFaults&)>;

// The books opened by the path the function answers.
std::function<void(ServingUnderFaults&)>
BooksOpenedByWholeAnd(PathIn openedBy, std::vector<std::string> alsoInBooks) {
    return [openedBy, alsoInBooks](ServingUnderFaults& test) {
        BooksWhole(test, openedBy(test));
        OnlyInBooks(test, alsoInBooks);
    };
}

std::function<void(ServingUnderFaults&)> BooksWholeAnd(std::vector<std::string> alsoInBooks) {
    return BooksOpenedByWholeAnd(&ServingUnderFaults::Document, std::move(alsoInBooks));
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

std::function<EventRequest(ServingUnderFaults&)> ExportingBeside(PathIn file) {
    return [file](ServingUnderFaults& test) { return ExportingTo(file(test))(test); };
}

std::filesystem::path TheJournal(ServingUnderFaults& test) {
    return test.InBooks("Books.korvane-journal");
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

// The same files when the stand-in opened the document by another path: the
// files to keep are those SQLite holds and names its journals after, wherever
// that path leads now.

std::filesystem::path ThroughALink(ServingUnderFaults& test) {
    return test.InBooks("Link.korvane");
}

std::filesystem::path ThroughAFolderLink(ServingUnderFaults& test) {
    return test.Process().Folder() / "Linked" / "Books.korvane";
}

std::filesystem::path ByWayOfDotDot(ServingUnderFaults& test) {
    return test.InBooks(kCustomPluginsFolder) / ".." / "Books.korvane";
}

std::shared_ptr<void> OpenedThroughALink(ServingUnderFaults& test) {
    std::filesystem::create_symlink("Books.korvane", ThroughALink(test));
    OpenedAt(test, ThroughALink(test));
    return nullptr;
}

// The folder link then leads to an empty folder.
std::shared_ptr<void> OpenedThroughAFolderLinkSinceMoved(ServingUnderFaults& test) {
    LinkToTheBooksFolder(test);
    OpenedAt(test, ThroughAFolderLink(test));
    const std::filesystem::path linked = ThroughAFolderLink(test).parent_path();
    std::filesystem::create_directory(test.Process().Folder() / "Empty");
    std::filesystem::remove(linked);
    std::filesystem::create_directory_symlink(test.Process().Folder() / "Empty", linked);
    return nullptr;
}

std::shared_ptr<void> OpenedByWayOfDotDot(ServingUnderFaults& test) {
    OpenedAt(test, ByWayOfDotDot(test));
    return nullptr;
}

// The books moved to Moved.korvane while the stand-in has them open.
std::shared_ptr<void> BooksMovedWhileOpen(ServingUnderFaults& test) {
    std::filesystem::rename(test.Document(), test.InBooks("Moved.korvane"));
    return nullptr;
}

std::filesystem::path MovedBooks(ServingUnderFaults& test) {
    return test.InBooks("Moved.korvane");
}

void MovedBooksWhole(ServingUnderFaults& test) {
    std::filesystem::rename(MovedBooks(test), test.Document());
    BooksWholeAnd({})(test);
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
    {"ExportOverTheDocumentsJournalNotThereYet", NoFault, ExportingBeside(TheJournal),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({})},
    {"ExportOverTheDocumentByWayOfDotDot", NoFault, ExportingBeside(ByWayOfDotDot),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({})},
    {"ExportOverTheDocumentsLogThroughALinkToItsFolder", LinkToTheBooksFolder,
     ExportingBeside([](ServingUnderFaults& test) {
         return test.Process().Folder() / "Linked" / "Books.korvane-wal";
     }),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({})},
    {"ExportOverASecondNameOfTheDocument", SecondNameOfTheDocument,
     ExportingBeside([](ServingUnderFaults& test) { return test.InBooks("Second.korvane"); }),
     kErrBadParameters, kTheDocumentsFiles, BooksWholeAnd({"Second.korvane"})},
    {"ExportOverTheDocumentOpenedThroughALink", OpenedThroughALink,
     ExportingBeside(&ServingUnderFaults::Document), kErrBadParameters, kTheDocumentsFiles,
     BooksOpenedByWholeAnd(ThroughALink, {"Link.korvane"})},
    {"ExportOverTheJournalOfTheDocumentOpenedThroughALink", OpenedThroughALink,
     ExportingBeside(TheJournal), kErrBadParameters, kTheDocumentsFiles,
     BooksOpenedByWholeAnd(ThroughALink, {"Link.korvane"})},
    {"ExportOverTheDocumentOpenedThroughAFolderLinkSinceMoved", OpenedThroughAFolderLinkSinceMoved,
     ExportingBeside(&ServingUnderFaults::Document), kErrBadParameters, kTheDocumentsFiles,
     BooksOpenedByWholeAnd(ThroughAFolderLink, {})},
    {"ExportOverTheJournalOfTheDocumentOpenedByWayOfDotDot", OpenedByWayOfDotDot,
     ExportingBeside(TheJournal), kErrBadParameters, kTheDocumentsFiles,
     BooksOpenedByWholeAnd(ByWayOfDotDot, {})},
    {"ExportOverTheDocumentMovedWhileOpen", BooksMovedWhileOpen, ExportingBeside(MovedBooks),
     kErrBadParameters, kTheDocumentsFiles, MovedBooksWhole},
    {"ImportErrorLogAtASecondNameOfTheDocument", ErrorLogAsASecondNameOfTheDocument,
     ImportingWithMap("NoSuchMap.impo"), kErrBadMap,
     kTheDocumentsFiles + ", which nothing is written over)", BooksWholeAnd({})},
    {"RemakeAPrivateDocument", PrivateDocument, MakingNew("Books.korvane"), 0, "", RemadePrivate},
    {"MakeANewDocument", NoFault, MakingNew("New.korvane"), 0, "", NewDocumentMode},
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

} // namespace
} // namespace kv::standin::test
