#pragma once
// After an accepted import, every row of the file is in the document as its
// map reads it, in the order of the file: a text cell (a code, a reference, a
// choice, any text) is stored exactly as the file holds it in the field its
// column feeds; a number or date a row gives is stored; a field the map leaves
// out, or whose condition the row does not meet, and an empty number are NULL.
// The file is read again here, apart from the importer: lines at "\n" (a "\r"
// before it dropped, empty lines skipped), cells at TABs, a named column the
// one header cell of that name (blanks around it and letter case ignored).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvane_standin/ImportMap.h"
#include "korvane_standin/Sqlite.h"

namespace kv::fuzz {

// The first row or field that did not land so, described; nothing when all did.
// storedBefore: how many records of the map's kind the document held before.
std::optional<std::string> RowsLandedViolation(kv::standin::Database& document,
                                               const kv::standin::ImportMap& map,
                                               std::string_view data, std::int64_t storedBefore);

} // namespace kv::fuzz
