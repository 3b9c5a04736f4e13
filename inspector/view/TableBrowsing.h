#pragma once
// What a table browser shows of its own table copy and how it moves through
// the records: the first record, the next one, a jump by record ID. The window
// only puts these texts into its controls and beeps where a move answers so.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
class MYOBTable;
}

namespace kv::inspector {

// One of the table's file offsets, shown on the pointer button of that name.
struct PointerValue {
    const char* control;
    std::int64_t value;
};

struct RecordView {
    std::vector<std::string> values; // every field, the record ID first
    std::array<PointerValue, 7> pointers;
    std::string recordID; // "" for a table without fields
    std::string counts;   // "11 Fields; 3 Records in Block"
};

// "Name:  [59, 4]": a field row of the browser's field list.
std::string FieldRowText(std::string_view name, std::int64_t typeCode, std::int64_t length);
// "11 Fields; 3 Records in Block"
std::string RecordCountText(std::int64_t numFields, std::int64_t recordsInBlock);

class TableBrowsing {
  public:
    // A new table copy: it replaces the one before and shows its first record.
    void Choose(std::shared_ptr<MYOBTable> table);
    bool HasTable() const { return table_ != nullptr; }
    const std::shared_ptr<MYOBTable>& Table() const { return table_; }

    // The next record of the record list; false at its end (nothing moves).
    bool Next();
    // Back to the first record of the record list.
    void First();

    enum class Jump {
        Ignored, // no number above 0 was typed
        Shown,   // the record with that ID is the current record
        Missing, // the record list holds no such ID text
    };
    // A record ID as typed; the place in the record list stays where it was.
    Jump JumpTo(std::string_view typed);

    // The field list's first column, one row per field.
    std::vector<std::string> FieldRows() const;
    RecordView Current() const;

  private:
    std::shared_ptr<MYOBTable> table_;
};

} // namespace kv::inspector
