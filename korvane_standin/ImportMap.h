#pragma once
// Import maps as the stand-in reads them: a text that names the kind of record
// the rows become, whether the data starts with a header line, and which column
// fills which field. A column is a position counted from 1 or the name it has
// in the header line (in double quotes, letter case ignored):
//
//   # journal lines from a tab-separated file
//   record journal
//   header yes
//   date = "date"
//   amount = 4
//
// Fields the map leaves out stay empty (0 for numbers).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "korvane_standin/RecordKinds.h"

namespace kv::standin {

class MapError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ColumnRef {
    std::size_t position = 0; // from 1; 0 when named by header
    std::string header;
};

struct FieldColumn {
    std::size_t field; // index into the kind's fields
    ColumnRef column;
};

struct ImportMap {
    const RecordKind* kind = nullptr;
    bool hasHeader = false;
    std::vector<FieldColumn> columns;
};

// Throws MapError, naming the line, for anything it does not understand.
ImportMap ParseImportMap(std::string_view text);

// The maps built into Korvane, ":/Account" and ":/Build" (letter case ignored);
// nullptr for any other name.
const ImportMap* BuiltInMap(std::string_view name);

} // namespace kv::standin
