#include "korvane_standin/Sqlite.h"

#include <algorithm>
#include <cerrno>
#include <sqlite3.h>
#include <system_error>

#include "korvane_standin/StopSignals.h"

namespace kv::standin {
namespace {

// Another program held the file locked for longer than the busy timeout.
bool IsBusy(int code) {
    const int primary = code & 0xFF; // without the extended code's detail
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The errno behind a failed read or write. SQLite keeps the one of the
// document's own file, which later calls cannot overwrite as they can the
// process's errno that sqlite3_system_errno reports.
int SystemError(sqlite3* db, int code) {
    int fileError = 0;
    if ((code & 0xFF) == SQLITE_IOERR &&
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &fileError) == SQLITE_OK &&
        fileError != 0)
        return fileError;
    return sqlite3_system_errno(db);
}

// The error SQLite met last on this connection, with the errno behind it.
SqlError LastError(sqlite3* db, const std::string& what) {
    const int code = sqlite3_extended_errcode(db);
    return SqlError(what + ": " + sqlite3_errmsg(db), code, SystemError(db, code));
}

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    if (db == nullptr)
        throw SqlError(what + ": no database", SQLITE_MISUSE);
    throw LastError(db, what);
}

// A failed read or write of the file, told by the errno behind it.
std::string InputOutputFault(int systemError) {
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EFBIG:
        return "the disk is full or the file is at its size limit";
    case EROFS:
    case EACCES:
    case EPERM:
        return "its file is read-only";
    case 0:
        return "its file could not be read or written";
    default:
        return "its file could not be read or written (" +
               std::system_category().message(systemError) + ")";
    }
}

// What kept the file from being read or written, told by SQLite's extended
// result code and the errno behind it; empty when the file was not at fault.
std::string FileFault(int code, int systemError) {
    if (IsBusy(code))
        return "another program keeps it locked";
    if (code == SQLITE_READONLY_DBMOVED)
        return "its file was deleted or replaced while it was open";
    if (code == SQLITE_READONLY_DIRECTORY)
        return "its folder is read-only";
    if (code == SQLITE_INTERRUPT)
        return "the stand-in was stopped before the request was done";
    switch (code & 0xFF) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "its file is read-only";
    case SQLITE_CANTOPEN: // while writing: the journal beside the document could not be made
        if (systemError == EMFILE || systemError == ENFILE)
            return "too many files are open";
        return "its folder is read-only or full";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "its file is damaged";
    case SQLITE_IOERR:
        return InputOutputFault(systemError);
    default:
        return {};
    }
}

// How many virtual machine steps a statement takes between two looks at
// whether the stand-in is to stop: some tens of microseconds' worth.
constexpr int kStepsBetweenStopChecks = 10'000;

// Past the grace after a stop signal, the statement under way fails, and the
// transaction it belongs to rolls back.
int InterruptWhenStopping(void*) {
    return PastStopGrace() ? 1 : 0;
}

} // namespace

bool SqlError::Busy() const {
    return IsBusy(code_);
}

bool SqlError::Moved() const {
    return code_ == SQLITE_READONLY_DBMOVED;
}

bool SqlError::Constraint() const {
    return (code_ & 0xFF) == SQLITE_CONSTRAINT;
}

std::string SqlError::Explained() const {
    const std::string fault = FileFault(code_, systemError_);
    return fault.empty() ? what() : fault + " (" + what() + ")";
}

std::string Explained(const std::exception& error) {
    const auto* sql = dynamic_cast<const SqlError*>(&error);
    return sql != nullptr ? sql->Explained() : error.what();
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK)
        Fail(db_, "prepare " + std::string(sql));
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, std::string_view text) {
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

Statement& Statement::BindKept(int index, std::string_view text) {
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

bool Statement::Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    const SqlError error = LastError(db_, "step");
    sqlite3_reset(statement_); // ready for the next request, which may find the document free
    throw error;
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::string Statement::Text(int column) const {
    return std::string(TextView(column));
}

std::string_view Statement::TextView(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    return text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(text),
                                              static_cast<std::size_t>(
                                                  sqlite3_column_bytes(statement_, column)));
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

double Statement::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

Database::Database(const std::string& path, bool create, std::chrono::milliseconds busyTimeout) {
    // The stand-in uses a connection from one thread only: no locking inside SQLite.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int result = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (result != SQLITE_OK) {
        const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqlError("open " + path + ": " + reason, result);
    }
    // Not the path asked for, which may lead elsewhere by the time it is
    // looked at again: the one SQLite resolved and opened.
    const char* file = sqlite3_db_filename(db_, "main");
    path_ = file != nullptr ? file : "";
    if (!path_.empty()) {
        opened_ = IdentityAt(path_);
        // Whether the file at the path is still the one SQLite's descriptor
        // holds: then its identity is the descriptor's.
        int moved = 0;
        if (!opened_ ||
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK ||
            moved != 0) {
            sqlite3_close(db_);
            throw SqlError("open " + path + ": another file took its name as it was opened",
                           SQLITE_READONLY_DBMOVED);
        }
    }
    lockWait_.limit = busyTimeout;
    sqlite3_busy_handler(db_, WaitForLock, &lockWait_);
    sqlite3_progress_handler(db_, kStepsBetweenStopChecks, InterruptWhenStopping, nullptr);
    // Tells a document deleted or replaced while open, or a read-only folder,
    // from other read-only faults.
    sqlite3_extended_result_codes(db_, 1);
}

int Database::WaitForLock(void* wait, int attempt) {
    using Clock = std::chrono::steady_clock;
    auto& lockWait = *static_cast<LockWait*>(wait);
    const auto now = Clock::now();
    if (attempt == 0)
        lockWait.since = now;
    const auto left = lockWait.limit -
                      std::chrono::duration_cast<std::chrono::milliseconds>(now - lockWait.since);
    if (left.count() <= 0 || PastStopGrace())
        return 0;
    // Soon at first, for a lock held briefly, then every 20 ms.
    const int sleep = std::min<int>(1 << std::min(attempt, 5), 20);
    sqlite3_sleep(static_cast<int>(std::min<std::int64_t>(sleep, left.count())));
    return 1;
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::Execute(const char* sql) {
    char* message = nullptr;
    const int result = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : "unknown";
        sqlite3_free(message);
        throw SqlError(reason, result, SystemError(db_, result));
    }
}

std::int64_t Database::Changes() const {
    return sqlite3_changes64(db_);
}

void Database::CheckStillAtItsPath() const {
    if (!opened_)
        return;
    const std::optional<FileIdentity> now = IdentityAt(path_);
    if (!now || now != opened_)
        throw SqlError("the path " + path_ + " no longer names the file written",
                       SQLITE_READONLY_DBMOVED);
}

bool Database::ReadFile(std::span<unsigned char> into, std::int64_t offset) const {
    // Through SQLite's own descriptor: the file it reads, even when its path
    // now names another; and a descriptor of our own, once closed, would drop
    // SQLite's locks on the file.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return false;
    return file->pMethods->xRead(file, into.data(), static_cast<int>(into.size()), offset) ==
           SQLITE_OK;
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (open_)
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::StillOpen() const {
    return open_ && sqlite3_get_autocommit(db_.Handle()) == 0;
}

void Transaction::Commit() {
    // Writes the pages out under the lock the commit takes, so that no wait
    // for a reader comes between the look at the path and the commit.
    sqlite3* db = db_.Handle();
    const int flushed = sqlite3_db_cacheflush(db);
    if (flushed != SQLITE_OK) {
        const SqlError error(std::string("write: ") + sqlite3_errstr(flushed), flushed,
                             SystemError(db, flushed));
        // Pages that failed to be written half-way are restored from the
        // journal by the next read: at once, so that no other program meets it.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        open_ = false;
        throw error;
    }
    db_.CheckStillAtItsPath();
    db_.Execute("COMMIT");
    open_ = false;
}

} // namespace kv::standin
