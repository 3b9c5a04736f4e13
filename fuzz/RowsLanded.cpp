/*
 * Checks that an import put each data row into the document as its map says. RowsLandedViolation
 * splits the data into lines, takes the header from the first line when the map has one, and reads
 * the kind's table from the first row added after storedBefore, in rowid order. Each non-empty
 * data line is paired with the next stored row. ExpectedFields turns the line into what each field
 * must hold, using CellOf to find each mapped cell, and FieldViolation compares one stored column
 * with that. A missing or extra stored row is also a violation.
 */
#include "RowsLanded.h"

#include <string>
#include <vector>

#include "platform/Text.h"

namespace kv::fuzz {
namespace {

using kv::standin::ColumnRef;
using kv::standin::FieldColumn;
using kv::standin::FieldRule;
using kv::standin::ImportMap;
using kv::standin::RecordKind;

// Positions count from 1, so position 3 is cell 2; position 0 means the header cell whose trimmed
// text matches case-blind. No match gives npos, which the callers' checks against the row's size
// treat as a missing cell.
std::size_t CellOf(const ColumnRef& column, const std::vector<std::string>& header) {
    if (column.position > 0)
        return column.position - 1;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (EqualsCaseBlind(Trim(header[i]), column.header))
            return i;
    return std::string_view::npos;
}

// What a field of a row must hold.
struct Expected {
    // Null is the default, so a field the map leaves out, or whose condition fails, must be stored
    // as NULL. The text views the row's cell, so the row must outlive the result.
    enum class Kind { Null, Text, Value } kind = Kind::Null;
    std::string_view text;
};

std::vector<Expected> ExpectedFields(const ImportMap& map, const std::vector<std::string>& header,
                                     const std::vector<std::string>& row) {
    std::vector<Expected> fields(map.kind->fields.size());
    for (const FieldColumn& mapped : map.columns) {
        // A conditional mapping applies only when its condition cell exists and equals whenText
        // case-blind.
        if (mapped.conditional) {
            const std::size_t when = CellOf(mapped.whenColumn, header);
            if (when >= row.size() || !EqualsCaseBlind(row[when], mapped.whenText))
                continue;
        }
        const std::size_t cell = CellOf(mapped.column, header);
        const std::string_view text = cell < row.size() ? row[cell] : std::string_view();
        Expected& expected = fields[mapped.field];
        switch (map.kind->fields[mapped.field].rule) {
        // Money and quantity must be present only when the cell has text, so an empty or missing
        // cell expects NULL; the stored number itself is not compared. A date must always be
        // present, and any other rule expects the cell's exact text.
        case FieldRule::Money:
        case FieldRule::Quantity:
            expected.kind = text.empty() ? Expected::Kind::Null : Expected::Kind::Value;
            break;
        case FieldRule::Date:
            expected.kind = Expected::Kind::Value;
            break;
        default:
            expected = {Expected::Kind::Text, text};
        }
    }
    return fields;
}

// Returns the rest of a message, which the caller puts after the line and the field's name.
std::optional<std::string> FieldViolation(const kv::standin::Statement& stored, int column,
                                          const Expected& expected) {
    const bool isNull = stored.IsNull(column);
    switch (expected.kind) {
    case Expected::Kind::Null:
        if (!isNull)
            return "holds \"" + stored.Text(column) + "\" where it should be NULL";
        return std::nullopt;
    case Expected::Kind::Value:
        if (isNull)
            return std::string("is NULL where the row gives a value");
        return std::nullopt;
    case Expected::Kind::Text:
        if (isNull || stored.TextView(column) != expected.text)
            return "holds " + (isNull ? "NULL" : "\"" + stored.Text(column) + "\"") +
                   " where the row gives \"" + std::string(expected.text) + "\"";
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> RowsLandedViolation(kv::standin::Database& document,
                                               const ImportMap& map, std::string_view data,
                                               std::int64_t storedBefore) {
    const RecordKind& kind = *map.kind;
    // Trailing carriage returns are cut so data with CRLF line ends compares like LF data.
    std::vector<std::string> lines = Split(data, "\n");
    for (std::string& line : lines)
        if (line.ends_with('\r'))
            line.pop_back();
    std::vector<std::string> header;
    if (map.hasHeader && !lines.empty())
        header = Split(lines.front(), "\t");
    std::string columns;
    for (const kv::standin::FieldSpec& field : kind.fields)
        columns += (columns.empty() ? "" : ", ") + field.name;
    // LIMIT -1 lifts the limit in SQLite, so OFFSET alone skips the rows present before the
    // import: storedBefore 5 starts at the 6th row.
    kv::standin::Statement stored(document.Handle(), "SELECT " + columns + " FROM " +
                                                         std::string(kind.table) +
                                                         " ORDER BY rowid LIMIT -1 OFFSET ?1");
    stored.Bind(1, storedBefore);
    for (std::size_t index = map.hasHeader ? 1 : 0; index < lines.size(); ++index) {
        // Blank lines are matched to no stored row.
        if (lines[index].empty())
            continue;
        const std::string where = "line " + std::to_string(index + 1);
        if (!stored.Step())
            return where + " is not in the document";
        const std::vector<std::string> row = Split(lines[index], "\t");
        const std::vector<Expected> fields = ExpectedFields(map, header, row);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (kind.fields[f].rule == FieldRule::LineValue)
                continue; // the import works it out
            if (auto violation = FieldViolation(stored, static_cast<int>(f), fields[f]))
                return where + ": " + kind.fields[f].name + " " + *violation;
        }
    }
    // A stored row left over after the data lines is one the file does not account for.
    if (stored.Step())
        return std::string("the document holds more records than the file has rows");
    return std::nullopt;
}

} // namespace kv::fuzz
