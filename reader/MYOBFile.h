#pragma once
// The MYOB data file, opened read-only once per program run: the file pointers
// block, the table directory (one master table per entry), the shared read
// position and the small positioned reads every reader of the file uses.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/OrderedDict.h"
#include "platform/Services.h"
#include "reader/ByteSource.h"
#include "reader/MYOBTable.h"

namespace kv {

// What fRead gives: a Boolean, an integer, a floating-point number or raw bytes.
using ReadValue = std::variant<bool, std::int64_t, std::uint64_t, double, std::string>;

class MYOBFile : public std::enable_shared_from_this<MYOBFile> {
  public:
    // Asks for the file with the open dialog and opens it (OpenMYOBFile);
    // FileFolder is empty when no file was opened.
    MYOBFile(const Services& services, RunLog& log);
    // The file at path, without a dialog (tests, fuzzing, benchmarks).
    static std::shared_ptr<MYOBFile> OpenPath(const std::string& path, const Services& services,
                                              RunLog& log);
    // The given bytes as an MYOB file; FileFolder and FileName stay empty.
    static std::shared_ptr<MYOBFile> OpenBuffer(std::string_view bytes, const Services& services,
                                                RunLog& log);
    ~MYOBFile();
    MYOBFile(const MYOBFile&) = delete;
    MYOBFile& operator=(const MYOBFile&) = delete;

    std::string FileFolder; // the chosen file itself; empty when opening failed
    OrderedDict<std::shared_ptr<MYOBTable>> MYOBTables; // table name to master table
    std::int64_t FileSize = 0;                          // internal byte-count + 1
    std::string FileName;                               // display name of the file

    // True when the file was opened and its table directory read.
    bool IsOpen() const { return opened_; }
    std::int64_t RealFileLength() const { return FileIn.Length(); }
    const ByteSource& Bytes() const { return FileIn; }

    // Dialog, open, table directory; false when no file or no pointers block.
    bool OpenMYOBFile();

    // --- positioned reads on the one shared read position -------------------------
    ReadValue fRead(std::int64_t count, int readKind);
    std::int64_t ReadPtr() {
        std::int64_t value = FileIn.U32(position_);
        Advance(4);
        return value;
    }
    std::uint8_t ReadByte() {
        std::uint8_t value = FileIn.U8(position_);
        Advance(1);
        return value;
    }
    std::int64_t ReadUInt16() {
        std::int64_t value = FileIn.U16(position_);
        Advance(2);
        return value;
    }
    void fAdvance(std::int64_t count) { Advance(count); }
    void fPosition(std::int64_t offset) { position_ = offset; }
    std::int64_t GetPosition() const { return position_; }
    bool AtEnd() const { return position_ >= FileIn.Length(); }
    // Forward search for a 32-bit value within 1,001 start positions.
    bool fScanFor(std::uint32_t pattern);
    static bool isAtoZ(std::string_view text);

    // --- tables ------------------------------------------------------------------
    void LoadFieldNames(const std::string& tableName);
    // A new table copy with its record list filled; kv::MissingTableError when the
    // directory has no such table.
    std::shared_ptr<MYOBTable> GetTable(const std::string& tableName);
    // Every table name followed by a line end, in directory order.
    std::string getTableNames() const;
    std::vector<std::string> TableNames() const;

    const Services& services() const { return services_; }
    RunLog& runLog() const { return log_; }

  private:
    friend class MYOBTable;
    friend class MYOBField;

    struct NoDialog {};
    MYOBFile(NoDialog, const Services& services, RunLog& log);
    bool OpenBytes(ByteSource bytes);
    // The file's bytes; nothing when it is missing, or, with the message a
    // damaged file gets, when it is not a regular file or not read whole.
    std::optional<ByteSource> ReadFile(const std::string& path);
    std::string TableNameBefore(std::int64_t datPointer) const;
    void AddMasterTable(std::int64_t datPointer, std::int64_t idxPointer);
    void Advance(std::int64_t count) { position_ = ByteSource::Add(position_, count); }

    Services services_;
    RunLog& log_;
    ByteSource FileIn;
    std::int64_t position_ = 0;
    bool opened_ = false;
};

} // namespace kv
