#include "korvane_standin/Document.h"

#include <algorithm>
#include <climits>

#include "korvane_standin/FileInPlace.h"
#include "korvane_standin/NoCase.h"
#include "korvane_standin/OpenElsewhere.h"
#include "korvane_standin/RecordKinds.h"
#include "platform/FileIdentity.h"
#include "platform/KorvaneRequests.h"

namespace kv::standin {
namespace {

constexpr const char* kFormatKey = "format";
constexpr const char* kFormat = "Korvane stand-in document 1";

// The files SQLite keeps beside a document: its write-ahead log, the log's
// shared-memory index and its rollback journal.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::filesystem::path Companion(const std::filesystem::path& document, const char* suffix) {
    return document.string() + suffix;
}

// Why the connection's file is not a stand-in document: no format row, or a
// table or column missing that the stand-in uses; nothing when it is one. A
// file that another program keeps locked cannot be told: an SqlError.
std::optional<std::string> WhyNotADocument(Database& db) {
    try {
        Statement format(db.Handle(), "SELECT value FROM document_info WHERE key = ?1");
        format.Bind(1, std::string_view(kFormatKey));
        if (!format.Step() || format.Text(0) != kFormat)
            return "no format row";
        Statement columns(db.Handle(), "SELECT name FROM pragma_table_info(?1)");
        for (const DocumentTable& table : DocumentTables()) {
            std::vector<std::string> found;
            columns.Bind(1, table.name);
            while (columns.Step())
                found.push_back(columns.Text(0));
            columns.Reset();
            if (found.empty())
                return "no table " + std::string(table.name);
            for (std::string_view column : table.columns)
                if (std::none_of(found.begin(), found.end(), [&](const std::string& name) {
                        return EqualsNoCase(name, column);
                    }))
                    return "no column " + std::string(column) + " in " + std::string(table.name);
        }
        return std::nullopt;
    } catch (const SqlError& error) {
        if (error.Busy())
            throw;
        return error.what();
    }
}

// Why the file cannot be opened as a database at all, in SQLite's words;
// nothing when the opening worked. Another program's lock, or another file
// put in its place meanwhile, is no answer: an SqlError.
template <typename Opening> std::optional<std::string> WhyItDoesNotOpen(Opening opening) {
    try {
        opening();
        return std::nullopt;
    } catch (const SqlError& error) {
        if (error.Busy() || error.Moved())
            throw;
        return error.what();
    }
}

// What the connection's file lacks to be a document the stand-in works on: a
// stand-in document whose pages and records hold together. Checked once, when
// the document is made or opened: the quick check reads every page once,
// without the index-by-index comparison of the full one.
std::optional<std::string> WhyUnsound(Database& db) {
    if (auto why = WhyNotADocument(db))
        return why;
    Statement check(db.Handle(), "PRAGMA quick_check(1)");
    if (check.Step() && check.Text(0) != "ok")
        return "it fails its integrity check: " + check.Text(0);
    return std::nullopt;
}

DocumentInUse InUse(const std::filesystem::path& path, const std::string& how) {
    return DocumentInUse("another program has the document at " + path.string() +
                         " open, so it is not replaced: " + how);
}

// Runs the steps on the document at path: another program's lock on it makes
// them fail as DocumentInUse.
template <typename Steps> void UnlessLocked(const std::filesystem::path& path, Steps steps) {
    try {
        steps();
    } catch (const SqlError& error) {
        if (error.Busy())
            throw InUse(path, error.Explained());
        throw;
    }
}

// DocumentInUse when another process holds open the file that old holds,
// the document at path.
void RefuseWhenOpenElsewhere(const Database& old, const std::filesystem::path& path) {
    if (OpenInAnotherProcess(old.FilePath(), *old.File()))
        throw InUse(path, "a process holds its file open");
}

// Takes the document at path, opened by old, out of every other program's
// reach before it is replaced: back in rollback-journal mode (which
// checkpoints and removes its write-ahead log), locked, and without a
// companion file that the new document could meet. DocumentInUse when
// another program holds it open, in any journal mode.
void Retire(Database& old, const std::filesystem::path& path) {
    // Asked before anything changes: a connection in rollback-journal mode
    // holds no lock while it waits, and one in WAL mode that has read nothing
    // yet holds none either.
    RefuseWhenOpenElsewhere(old, path);
    UnlessLocked(path, [&] {
        // Refused while another program has it open in WAL mode.
        old.Execute("PRAGMA journal_mode = DELETE");
        // Refused while another program holds any lock on it; a journal left
        // half-way is played back first.
        old.Execute("BEGIN EXCLUSIVE");
    });
    // Asked again: a program that opened the document while the lock was
    // awaited holds no lock of its own yet.
    RefuseWhenOpenElsewhere(old, path);
    // Named as SQLite names them, after the file it holds.
    const std::filesystem::path file = old.FilePath();
    for (const char* suffix : kCompanionSuffixes) {
        std::error_code error;
        std::filesystem::remove(Companion(file, suffix), error);
        if (error)
            throw DocumentError("cannot remove " + Companion(file, suffix).string() + ": " +
                                error.message());
    }
}

// A companion file with no document beside it: the new document would take
// it for its own, and play a journal back into itself.
void RefuseStrayCompanions(const std::filesystem::path& path) {
    for (const char* suffix : kCompanionSuffixes) {
        std::error_code error;
        if (std::filesystem::symlink_status(Companion(path, suffix), error).type() !=
            std::filesystem::file_type::not_found)
            throw DocumentError("a file of another document is at " +
                                Companion(path, suffix).string());
    }
}

// A document at path needs an absolute path into a folder, and a name that
// leaves room for its journal's.
void RefusePlaceWithoutRoom(const std::filesystem::path& path) {
    std::error_code error;
    if (!path.is_absolute() || !std::filesystem::is_directory(path.parent_path(), error))
        throw DocumentError("no folder for a document at " + path.string());
    if (!LeavesRoomForJournal(path))
        throw DocumentError("no document can be at " + path.string() + ": " + kNoRoomForJournal);
}

// The document a new one at path replaces, opened; none when nothing is
// there. Anything there but a stand-in document, or a stray companion file
// where nothing is, is refused.
std::unique_ptr<Database> DocumentToReplace(const std::filesystem::path& path,
                                            BusyTimeout busyTimeout) {
    std::error_code error;
    // Refused before the document it leads to is touched: the new one could
    // not take the link's place anyway.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
        throw FileError("a link is at " + path.string() + "; nothing is written through a link");
    if (!std::filesystem::exists(path, error)) {
        RefuseStrayCompanions(path);
        return nullptr;
    }
    std::unique_ptr<Database> old;
    std::optional<std::string> why;
    UnlessLocked(path, [&] {
        why = WhyItDoesNotOpen(
            [&] { old = std::make_unique<Database>(path.string(), false, busyTimeout); });
        if (!why)
            why = WhyNotADocument(*old);
    });
    if (why)
        throw DocumentError("a file that is not a Korvane document is at " + path.string() + " (" +
                            *why + ")");
    return old;
}

// Closes the open document when it is the file at path, which is about to be
// replaced: answers the path it was opened by, to open it again should the
// replacing fail.
std::optional<std::filesystem::path> CloseWhenAt(std::unique_ptr<Document>& open,
                                                 const std::filesystem::path& path) {
    if (!open || !open->IsTheFileAt(path))
        return std::nullopt;
    std::filesystem::path opened = open->Path();
    open.reset();
    return opened;
}

// Gives the made file the document's place, the old document (if any) retired
// first; the old one is closed either way.
void PutInPlace(FileBeingMade& file, std::unique_ptr<Database>& old,
                const std::filesystem::path& path) {
    try {
        if (old)
            Retire(*old, path);
        file.PutInPlace();
    } catch (...) {
        old.reset(); // its lock would keep the document from opening again
        throw;
    }
    old.reset();
}

// The document that was open before a making failed; none when it no longer
// opens. The making's own failure is the one to tell.
std::unique_ptr<Document> OpenAgainAfterFailure(const std::filesystem::path& path,
                                                BusyTimeout busyTimeout) {
    try {
        return Document::Open(path, busyTimeout);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<Document> OpenMade(const std::filesystem::path& path, BusyTimeout busyTimeout) {
    try {
        return Document::Open(path, busyTimeout);
    } catch (const std::exception& failure) {
        throw DocumentError("the new document at " + path.string() +
                            " cannot be opened, and no document is open: " + Explained(failure));
    }
}

} // namespace

bool LeavesRoomForJournal(const std::filesystem::path& document) {
    return Companion(document.filename(), "-journal").string().size() <= NAME_MAX;
}

Document::Document(std::filesystem::path path, bool create, BusyTimeout busyTimeout)
    : path_(std::move(path)), db_(path_.string(), create, busyTimeout) {
    // An import of a large company's records stays in memory until its commit
    // instead of spilling pages to the file half-way.
    db_.Execute("PRAGMA cache_size = -262144");
}

void Document::Create(std::unique_ptr<Document>& open, const std::filesystem::path& path,
                      const DocumentSeed& seed, const std::string& balanceDate,
                      const std::string& currentPeriod, BusyTimeout busyTimeout) {
    RefusePlaceWithoutRoom(path);
    // The document being replaced, held open until the new one has its place.
    std::unique_ptr<Database> old = DocumentToReplace(path, busyTimeout);
    // Made under a temporary name and put in place whole: a making that fails
    // leaves nothing behind, and the document it would replace stays as it was.
    FileBeingMade file(path);
    Document(file.TemporaryPath(), true, busyTimeout).Fill(seed, balanceDate, currentPeriod);
    const std::optional<std::filesystem::path> reopen = CloseWhenAt(open, path);
    try {
        PutInPlace(file, old, path);
    } catch (...) {
        if (reopen)
            open = OpenAgainAfterFailure(*reopen, busyTimeout);
        throw;
    }
    open.reset();
    open = OpenMade(path, busyTimeout);
}

void Document::Fill(const DocumentSeed& seed, const std::string& balanceDate,
                    const std::string& currentPeriod) {
    // No other program knows the file yet, and it is removed whole when the
    // making fails: a journal beside it would only be one more file to leave behind.
    db_.Execute("PRAGMA journal_mode = MEMORY");
    db_.Execute(DocumentSchema().c_str());
    Transaction transaction(db_);
    Statement info(db_.Handle(), "INSERT INTO document_info (key, value) VALUES (?1, ?2)");
    const std::pair<std::string_view, std::string_view> facts[] = {
        {kFormatKey, kFormat}, {"balance_date", balanceDate}, {"current_period", currentPeriod}};
    for (const auto& [key, value] : facts)
        info.Bind(1, key).Bind(2, value).Run();
    Statement taxCode(db_.Handle(), "INSERT INTO tax_code (code) VALUES (?1)");
    for (const std::string& code : seed.taxCodes)
        taxCode.Bind(1, code).Run();
    Statement account(db_.Handle(),
                      "INSERT INTO account (code, name, is_header) VALUES (?1, ?1, '0')");
    for (const std::string& code : seed.controlAccounts)
        account.Bind(1, code).Run();
    transaction.Commit();
}

std::unique_ptr<Document> Document::Open(const std::filesystem::path& path,
                                         BusyTimeout busyTimeout) {
    if (!path.is_absolute())
        throw DocumentError("not a Korvane document: " + path.string());
    std::unique_ptr<Document> document;
    auto why = WhyItDoesNotOpen([&] { document.reset(new Document(path, false, busyTimeout)); });
    if (!why)
        why = WhyUnsound(document->db_);
    if (why)
        throw DocumentError("not a Korvane document: " + path.string() + " (" + *why + ")");
    return document;
}

bool Document::IsTheFileAt(const std::filesystem::path& path) const {
    const std::optional<FileIdentity> file = IdentityAt(path);
    return file && file == db_.File();
}

bool Document::IsOneOfItsFiles(const std::filesystem::path& path) const {
    // The file SQLite holds, whatever name it has now.
    if (IsTheFileAt(path))
        return true;
    const std::filesystem::path file = FilePath();
    const std::string name = path.filename().string();
    const std::string own = file.filename().string();
    const bool sameFolder = SameFileAt(path.parent_path(), file.parent_path(), LastLink::Followed);
    const std::optional<FileIdentity> target = IdentityAt(path);
    const auto isFile = [&](const char* suffix) {
        return (sameFolder && name == own + suffix) ||
               (target && target == IdentityAt(Companion(file, suffix)));
    };
    return isFile("") ||
           std::any_of(std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes), isFile);
}

std::filesystem::path Document::PluginsFolder() const {
    return path_.parent_path() / korvane::kCustomPluginsFolder;
}

std::vector<std::string> Document::TaxCodes() {
    std::vector<std::string> codes;
    Statement query(db_.Handle(), "SELECT code FROM tax_code ORDER BY rowid");
    while (query.Step())
        codes.push_back(query.Text(0));
    return codes;
}

std::optional<std::string> Document::AccountCode(const std::string& code) {
    Statement query(db_.Handle(), "SELECT code FROM account WHERE code = ?1");
    query.Bind(1, code);
    if (!query.Step())
        return std::nullopt;
    return query.Text(0);
}

std::optional<std::string> Document::JournalMemo(const std::string& memo) {
    Statement query(db_.Handle(), "SELECT memo FROM journal_line WHERE memo = ?1 LIMIT 1");
    query.Bind(1, memo);
    if (!query.Step())
        return std::nullopt;
    return query.Text(0);
}

Document::ChangeMark Document::CurrentChangeMark() {
    // The header from byte 18 on: the write and read versions (1 in
    // rollback-journal mode, 2 in WAL mode), then the change counter, the
    // page count and the free list.
    constexpr std::int64_t kHeaderFrom = 18;
    constexpr unsigned char kRollbackJournal = 1;
    ChangeMark mark;
    if (db_.ReadFile(mark.header, kHeaderFrom) && mark.header[0] == kRollbackJournal &&
        mark.header[1] == kRollbackJournal)
        return mark;
    if (!dataVersionQuery_)
        dataVersionQuery_ = std::make_unique<Statement>(db_.Handle(), "PRAGMA data_version");
    dataVersionQuery_->Step();
    mark.dataVersion = dataVersionQuery_->Integer(0);
    dataVersionQuery_->Reset();
    return mark;
}

void Document::ForgetAnswersChangedElsewhere() {
    // Taken before any answer is read, so that a commit after it moves the
    // mark; a write half done when the header is read at worst drops the
    // answers once more.
    const ChangeMark mark = CurrentChangeMark();
    if (mark == answersMark_)
        return;
    for (auto& answers : productAccounts_)
        answers.clear();
    answersMark_ = mark;
}

SharedText Document::AccountOfProduct(const std::string& code, ProductAccount which) {
    ForgetAnswersChangedElsewhere();
    static constexpr const char* kQueries[] = {
        "SELECT cog_acct FROM product WHERE code = ?1",
        "SELECT sales_acct FROM product WHERE code = ?1",
        "SELECT stock_acct FROM product WHERE code = ?1",
    };
    const auto kind = static_cast<std::size_t>(which);
    auto& answers = productAccounts_[kind];
    if (const auto known = answers.find(code); known != answers.end())
        return known->second;
    std::unique_ptr<Statement>& query = productAccountQueries_[kind];
    if (!query)
        query = std::make_unique<Statement>(db_.Handle(), kQueries[kind]);
    query->Bind(1, code);
    if (!query->Step()) {
        query->Reset();
        // Not kept: only the document's own codes are, however many are asked for.
        return std::make_shared<const std::string>();
    }
    SharedText account = std::make_shared<const std::string>(query->Text(0));
    query->Reset();
    return answers.emplace(code, std::move(account)).first->second;
}

} // namespace kv::standin
