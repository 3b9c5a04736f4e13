#pragma once
// The cells a step's rows take from a related table (a card's addresses and
// notes, an item's texts), found by record ID through the row builder. A table
// or fields the MYOB file lacks give empty cells, so every row keeps the
// columns its import map reads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class MYOBTable;
class RunLog;

// A field a step lists: its index in the table, its name in MYOB files, and
// the cells it fills (a multi-line field more than one).
struct ListedField {
    std::int64_t index;
    std::string_view name;
    std::int64_t cells = 1;
};

class RelatedFields {
  public:
    // table: nullptr when the MYOB file has no such table (TableOrLog has said
    // so). The listed fields are read by position; a table that ends before
    // some of them gets one run-log line: "The MYOB <table> table has only <n>
    // fields: the <columnsKind> column(s) <names> is/are read by position past
    // its last field and is/are left empty".
    RelatedFields(RunLog& log, std::shared_ptr<MYOBTable> table, std::string tableName,
                  const std::vector<ListedField>& listed, const std::string& columnsKind);

    // The headings, "<table>.<field>", and "<table>.<field>.<n>" for the further
    // cells of a multi-line field.
    const std::vector<std::string>& Headings() const { return headings_; }
    // The cells of the record with this ID, or as many empty cells for 0 or an
    // ID the table does not hold (the reader logs that one).
    void AppendCells(std::int64_t recordID, std::vector<std::string>& row);

  private:
    std::shared_ptr<MYOBTable> table_;
    std::vector<std::int64_t> present_; // the listed indexes the table has
    std::size_t missingCells_ = 0;      // the cells of the listed fields it lacks
    std::vector<std::string> headings_;
};

} // namespace kv
