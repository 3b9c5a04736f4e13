#pragma once
// What the tests of the stand-in serving under faults share: the fixture
// that sends a request beside a fault and the request after it, the table
// row that says how, another program's connection to a document, and the
// requests and checks more than one table uses.

#include "StandinFixture.h"

#include "PatternedText.h"
#include "RawClient.h"
#include "korvane_standin/Document.h"
#include "platform/Descriptor.h"
#include "platform/EventFrame.h"
#include "platform/ListeningSocket.h"
#include "tests/support/TempFolder.h"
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

namespace kv::standin::test {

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

inline void PrintTo(const FaultCase& fault, std::ostream* out) {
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

// Changes the open document from outside, then lets go of it.
inline std::function<std::shared_ptr<void>(ServingUnderFaults&)> ChangeDocument(std::string sql) {
    return [sql](ServingUnderFaults& test) {
        OtherProgram(test.Document()).Run(sql);
        return nullptr;
    };
}

inline EventRequest Lookup(const std::string& code, const std::string& field) {
    return Request(kEvaluate,
                   {TextParam(kDirectObject, "Lookup(`" + code + "`, `" + field + "`)")});
}

inline std::function<EventRequest(ServingUnderFaults&)> Asking(EventRequest request) {
    return [request](ServingUnderFaults&) { return request; };
}

const EventRequest kTaxCodes = Request(
    kExport, {TextParam(kDirectObject, "taxrate#[taxcode],"), TextParam(kExportSource, "1")});
const EventRequest kBuildImport =
    Request(kImport, {TextParam(kDirectObject, "WIDGET\t2\tBOLT"), TextParam(kMapName, ":/Build")});

inline EventRequest OpenDocument(ServingUnderFaults& test) {
    return Request(kOpen, {FileParam(kDirectObject, test.Document().string())});
}

// The stand-in opens the document at path in place of the one it had open.
inline void OpenedAt(ServingUnderFaults& test, const std::filesystem::path& path) {
    const EventReply opened =
        test.SendBeside(Request(kOpen, {FileParam(kDirectObject, path.string())}));
    EXPECT_EQ(opened.error, 0) << opened.reason;
}

// A chart of 5,000 accounts the books do not have, in Chart.txt: importing it
// grows the document by far more than the full disk above leaves room for.
constexpr int kChartAccounts = 5000;

inline void WriteChart(ServingUnderFaults& test) {
    std::ofstream chart(test.InBooks("Chart.txt"), std::ios::binary);
    chart << kChartHeader;
    for (int i = 0; i < kChartAccounts; ++i)
        chart << ChartRow(std::to_string(90000 + i), "Chart account " + std::to_string(i), "CA",
                          "E");
}

inline EventRequest ImportTheChart(ServingUnderFaults& test) {
    return ImportFileRequest(test.InBooks("Chart.txt"), ":/Account");
}

// The reason is in the import error log, and none of the chart's accounts is
// in the document.
inline std::function<void(ServingUnderFaults&)> NothingImported(std::string why) {
    return [why](ServingUnderFaults& test) {
        const std::vector<std::string> log = test.ErrorLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(why), std::string::npos) << log[0];
        EXPECT_EQ(test.Column("SELECT count(*) FROM account WHERE name LIKE 'Chart account %'"),
                  std::vector<std::string>{"0"});
    };
}

inline std::function<EventRequest(ServingUnderFaults&)> MakingNew(std::string name) {
    return [name](ServingUnderFaults& test) { return MakeDocumentRequest(test.InBooks(name)); };
}

// No file named after the document being made is left in the books' folder,
// but the books themselves.
inline void NothingLeftBehind(ServingUnderFaults& test, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(test.Document().parent_path()))
        EXPECT_TRUE(entry.path().filename().string().find(name) == std::string::npos ||
                    entry.path() == test.Document())
            << entry.path();
}

// The document that was to be made anew in place of the open one is still the
// books, open and whole.
inline void BooksKept(ServingUnderFaults& test) {
    NothingLeftBehind(test, "Books.korvane");
    const EventReply bank = test.SendBeside(Lookup("11110", "account.code"));
    EXPECT_EQ(bank.error, 0);
    EXPECT_EQ(bank.directObject, "11110");
    EXPECT_EQ(test.Column("SELECT code FROM card ORDER BY code"),
              (std::vector<std::string>{"ACM000", "SUP000"}));
}

const EventRequest kSalesAccount = Lookup("WIDGET", "Product.SalesAcct");
const std::string kSalesAccountFrame = Framed(EncodeRequest(kSalesAccount));

using namespace std::string_literals;

inline std::shared_ptr<void> NoFault(ServingUnderFaults&) {
    return nullptr;
}

// A stand-in that waits for another program's lock, and keeps an idle
// connection, as long as given.
inline kv::test::StandinOptions WithLimits(std::chrono::milliseconds busyTimeout,
                                           std::chrono::milliseconds idleLimit) {
    kv::test::StandinOptions options;
    options.busyTimeout = busyTimeout;
    options.idleLimit = idleLimit;
    return options;
}

// Waits (up to the guard) until the stand-in has logged a request after the
// mark, that is, has begun to handle it.
inline void AwaitRequest(const kv::test::StandinProcess& standin, std::size_t mark) {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (standin.Requests(mark).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(standin.Requests(mark).empty()) << "the request never came";
}

} // namespace kv::standin::test
