#pragma once
// Import maps as the stand-in reads them: a text that names the kind of record
// the rows become, whether the data starts with a header line, how many cells a
// row has, and which cell fills which field. One statement a line; "#" starts a
// comment line; words and names are matched without regard to letter case.
//
//   # journal lines: five cells, or six with a description
//   record journal
//   header yes
//   cells 5 to 6
//   date = "date"
//   amount_cents = 4
//   description = 6
//   stock_acct = 3 when 1 is "StockAdj"
//
// record KIND       a kind of RecordKinds.h (account, journal, card, product, stock,
//                   build, invoice, bank_item, order_line)
// header yes|no     whether the first line names the columns
// cells N           every row has N cells; "cells N to M": N to M cells, and the
//                   fields of the missing last cells read empty. A row that ends
//                   with a TAB has one more, empty, last cell.
// FIELD = COLUMN    the field reads the cell of that column: a position counted
//                   from 1, or the column's name in the header line in double
//                   quotes. A name the header holds twice cannot be used: such
//                   columns are mapped by position.
// ... when COLUMN is "TEXT"
//                   the field reads the cell only in rows whose cell in that column
//                   holds the text; in other rows the field is left out.
//
// A row's cells that no field reads must be empty, so no imported text is lost
// unseen. Fields the map leaves out are NULL in the document.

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
    // When set, the field reads its cell only where the cell of whenColumn holds whenText.
    bool conditional = false;
    ColumnRef whenColumn;
    std::string whenText;
};

struct ImportMap {
    const RecordKind* kind = nullptr;
    bool hasHeader = false;
    std::size_t minCells = 0; // how many cells a row has, at least and at most
    std::size_t maxCells = 0;
    std::vector<FieldColumn> columns;
};

// Throws MapError, naming the line, for anything it does not understand.
ImportMap ParseImportMap(std::string_view text);

// The maps built into Korvane, ":/Account" and ":/Build" (letter case ignored);
// nullptr for any other name.
const ImportMap* BuiltInMap(std::string_view name);

} // namespace kv::standin
