#pragma once
// The one document the stand-in holds open: an SQLite file at the path the
// make-new request names (sqlite3 reads it). A new document holds the tax codes
// and control accounts it was made with.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "korvane_standin/Sqlite.h"

namespace kv::standin {

class DocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Another program holds the document open, so it is not replaced.
class DocumentInUse : public DocumentError {
  public:
    using DocumentError::DocumentError;
};

enum class ProductAccount { Cost, Sales, Stock };

// An answer the document keeps and hands out without a copy: a reply then goes
// out from it, however long it is.
using SharedText = std::shared_ptr<const std::string>;

struct DocumentSeed {
    std::vector<std::string> taxCodes;
    std::vector<std::string> controlAccounts;
};

// Whether the document's name leaves room for the name of its rollback journal
// ("<name>-journal", the longest of the files SQLite keeps beside it): a
// document without it could be read but never written.
bool LeavesRoomForJournal(const std::filesystem::path& document);
// Why a document at such a name is refused.
inline constexpr const char* kNoRoomForJournal = "the name leaves no room for its journal file";

// A statement waits this long for a document that another program keeps locked.
using BusyTimeout = std::chrono::milliseconds;

class Document {
  public:
    // Makes a new document at path, in place of the stand-in document there,
    // if any; any other file there is left alone and the making fails
    // (DocumentError). The document replaced goes whole, its write-ahead log,
    // its shared-memory index and its rollback journal with it, so that the new
    // one never meets them; one that another program holds open is not
    // replaced (DocumentInUse). A making that fails before the new document
    // takes the path (SqlError, FileError, DocumentError) leaves the folder as
    // it was. The balance date and current period come as yyyy-mm-dd, or empty.
    // open: the document the stand-in holds open. When it is the one at path,
    // its connection is closed first, which checkpoints its log, and opened
    // again when the making fails before the new document takes the path.
    // Once the new one has taken it, open is the new document, or nothing when
    // that cannot be opened: never the old one, gone from its folder.
    static void Create(std::unique_ptr<Document>& open, const std::filesystem::path& path,
                       const DocumentSeed& seed, const std::string& balanceDate,
                       const std::string& currentPeriod, BusyTimeout busyTimeout);
    // Opens an existing stand-in document (DocumentError when it is none or
    // fails its integrity check).
    static std::unique_ptr<Document> Open(const std::filesystem::path& path,
                                          BusyTimeout busyTimeout);

    // The path the document was opened or made by.
    const std::filesystem::path& Path() const { return path_; }
    // The path of the file SQLite holds, which the files it keeps beside the
    // document are named after: the path opened by, its links and "." or ".."
    // resolved as they were at the opening.
    std::filesystem::path FilePath() const { return db_.FilePath(); }
    // Whether the path names, through no link at its last part, the file
    // SQLite holds.
    bool IsTheFileAt(const std::filesystem::path& path) const;
    // Whether a file written at path would land on the document or one of the
    // files SQLite keeps beside it (its write-ahead log, shared-memory index or
    // rollback journal, there or not yet), by whatever way the path leads there:
    // through links in its folders, "..", or another name of the same file; and
    // whatever way the document was opened by. The file's last link is not
    // followed: nothing is written through one.
    bool IsOneOfItsFiles(const std::filesystem::path& path) const;
    // "Korvane Custom Plug-Ins" beside the document.
    std::filesystem::path PluginsFolder() const;
    std::vector<std::string> TaxCodes();
    // The stored code of the account, or nothing when there is none.
    std::optional<std::string> AccountCode(const std::string& code);
    // The memo of a journal line that has this memo (in any letter case), or
    // nothing when none has.
    std::optional<std::string> JournalMemo(const std::string& memo);
    // One of a product's accounts; empty when the product or the account is missing.
    SharedText AccountOfProduct(const std::string& code, ProductAccount which);
    // For changes: what the document answered before may no longer hold.
    Database& Data() {
        for (auto& answers : productAccounts_)
            answers.clear();
        return db_;
    }

  private:
    Document(std::filesystem::path path, bool create, BusyTimeout busyTimeout);
    // Writes the tables and the facts of a new document into this empty one.
    void Fill(const DocumentSeed& seed, const std::string& balanceDate,
              const std::string& currentPeriod);
    // What shows that another program has changed the document: the file's
    // header from its journal mode to its change counter, which every commit
    // in rollback-journal mode moves and which is read without a lock; and,
    // for a document in WAL mode, whose commits leave that header alone until
    // a checkpoint, SQLite's data version (0 otherwise).
    struct ChangeMark {
        std::array<unsigned char, 22> header{};
        std::int64_t dataVersion = 0;
        bool operator==(const ChangeMark&) const = default;
    };
    ChangeMark CurrentChangeMark();
    // Drops the answers kept when another program has changed the document
    // since: its change mark moved.
    void ForgetAnswersChangedElsewhere();

    std::filesystem::path path_;
    Database db_;
    // Prepared once, and each answer for a product of the document kept until
    // the document changes: the order step asks for the accounts of the same
    // products line by line.
    std::array<std::unique_ptr<Statement>, 3> productAccountQueries_;
    std::array<std::unordered_map<std::string, SharedText>, 3> productAccounts_;
    std::unique_ptr<Statement> dataVersionQuery_;
    ChangeMark answersMark_; // the change mark taken before the kept answers were read
};

} // namespace kv::standin
