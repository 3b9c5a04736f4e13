#pragma once
// A thin owner of an SQLite connection and its prepared statements. Values
// always travel as bound parameters; the SQL texts are the stand-in's own
// constants, never built from what a request carries.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FileIdentity.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kv::standin {

class SqlError : public std::runtime_error {
  public:
    // code: SQLite's extended result code; systemError: the errno of the file
    // call that failed, 0 when none did.
    SqlError(const std::string& what, int code, int systemError = 0)
        : std::runtime_error(what), code_(code), systemError_(systemError) {}
    // Another program held the document locked for longer than the busy timeout.
    bool Busy() const;
    // Another file took the database's name while the connection had it open,
    // or while it was being opened.
    bool Moved() const;
    // A rule of the document's own schema refused a row (a unique index, a
    // trigger that another program added).
    bool Constraint() const;
    // Why it failed, for a person: what kept the file from being read or
    // written when that was the cause (locked, the disk full, read-only,
    // deleted or replaced while open, damaged), then SQLite's own words.
    std::string Explained() const;

  private:
    int code_;
    int systemError_;
};

// Why a request failed, for a person: an SqlError explained, any other error's own words.
std::string Explained(const std::exception& error);

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1.
    Statement& Bind(int index, std::string_view text);
    // The same without a copy: the text must stay as it is until the statement has run.
    Statement& BindKept(int index, std::string_view text);
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::int64_t value);
    Statement& BindNull(int index);
    // True while a row is in hand; false when done.
    bool Step();
    // Runs a statement that answers no rows, then readies it for the next run.
    void Run();
    void Reset();
    std::string Text(int column) const;
    // The same as a view, valid until the next step.
    std::string_view TextView(int column) const;
    bool IsNull(int column) const;
    double Real(int column) const;
    std::int64_t Integer(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class Database {
  public:
    // Opens (create: makes) the SQLite file at path. A statement that finds the
    // file locked by another program waits up to busyTimeout for the lock.
    // Past the grace after a stop signal (StopSignals.h), a statement under
    // way fails and a wait for a lock gives up.
    Database(const std::string& path, bool create, std::chrono::milliseconds busyTimeout);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more fixed SQL statements without parameters.
    void Execute(const char* sql);
    // Reads bytes of the file the connection has open, from offset on, as they
    // are there now: no lock is taken, so another program's write may be half
    // done. False when they cannot be read.
    bool ReadFile(std::span<unsigned char> into, std::int64_t offset) const;
    sqlite3* Handle() const { return db_; }
    // The path of the file the connection holds, as SQLite made it when it
    // opened the file: absolute, every link and "." or ".." in it resolved as
    // they were then. SQLite names the files it keeps beside the database
    // after it. Empty for a database in memory.
    const std::string& FilePath() const { return path_; }
    // The file the connection holds, as its descriptor tells; none for a
    // database in memory.
    const std::optional<FileIdentity>& File() const { return opened_; }
    // The rows the last insert, update or delete stored or removed itself.
    std::int64_t Changes() const;
    // Fails (an SqlError told as a file deleted or replaced while open) unless
    // its FilePath still names, through no link at its last part, the file the
    // connection holds: the same device and inode. A database in memory passes.
    void CheckStillAtItsPath() const;

  private:
    struct LockWait {
        std::chrono::milliseconds limit;
        std::chrono::steady_clock::time_point since; // of the wait under way
    };
    // SQLite's busy handler: true to try again after a pause.
    static int WaitForLock(void* wait, int attempt);

    sqlite3* db_ = nullptr;
    LockWait lockWait_;
    std::string path_;
    std::optional<FileIdentity> opened_;
};

// One transaction: rolled back unless committed, so an import lands whole or not at all.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    // False once the database has rolled it back itself (a trigger's
    // RAISE(ROLLBACK), a full disk): what runs after would be stored alone.
    bool StillOpen() const;
    // Takes the locks a commit needs first, waiting for readers as long as for
    // any lock, and commits only while the path still names the file written
    // (Database::CheckStillAtItsPath): rows written into a file no path
    // leads to would be lost.
    void Commit();

  private:
    Database& db_;
    bool open_ = true;
};

} // namespace kv::standin
