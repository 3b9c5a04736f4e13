/*
 * Parses the text of an import map. A map says which record kind a data file holds, whether the
 * file starts with a header line, how many cells a row has, and which column fills each field,
 * optionally only when another column holds a given text. Statement lines set the kind, the header
 * and the cell count. Each "field = source" line adds a FieldColumn after checking that the field
 * exists, is not a LineValue and is not mapped twice. Columns are checked against the header and
 * cell count only after every line is read, so those statements may follow the fields. Both
 * built-in maps are parsed once, on first use.
 */
#include "korvane_standin/ImportMap.h"

#include <optional>

#include "platform/Text.h"

namespace kv::standin {
namespace {

// The chart of accounts file: fifteen named columns.
constexpr std::string_view kAccountMap = R"map(record account
header yes
cells 15
code = "acctCode"
name = "name"
type = "type"
dept_group = "deptgroup"
tax_code = "taxcode"
cat = "cat"
pl = "PL"
accts_code = "AcctsCode"
cat2 = "cat2"
cat3 = "cat3"
cat4 = "cat4"
bank_acct_num = "bankacctnum"
colour = "colour"
comments = "comments"
is_header = "isheader(0/1)"
)map";

// Build components: built item, quantity, component; no header.
constexpr std::string_view kBuildMap = R"map(record build
header no
cells 3
product = 1
quantity = 2
component = 3
)map";

// "cells 1001" reads as a number but is refused by this bound.
constexpr std::size_t kMostCells = 1000;

std::string LineError(std::size_t number, const std::string& what) {
    return "map line " + std::to_string(number) + ": " + what;
}

// Wraps the text in double quotes as it is, with no escaping.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A quoted text without quotes inside; nothing when the text is not one.
std::optional<std::string> Unquoted(const std::string& text) {
    // "ab" with its quotes gives ab. A lone quote is too short, and a quote inside, as in "a"b",
    // is refused.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    std::string inner = text.substr(1, text.size() - 2);
    if (inner.find('"') != std::string::npos)
        return std::nullopt;
    return inner;
}

// A count or position of at most four digits; nothing for any other text.
std::optional<std::size_t> SmallNumber(const std::string& text) {
    // At most four digits keep stoul far from overflow, since 9999 is the largest allowed. "+5", "
    // 5" and an empty text are refused.
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(text));
}

std::size_t CellCount(const std::string& text, std::size_t number) {
    const auto count = SmallNumber(text);
    // 0 and counts over kMostCells are refused even though they parse as numbers.
    if (!count || *count == 0 || *count > kMostCells)
        throw MapError(LineError(number, "a row has 1 to " + std::to_string(kMostCells) +
                                             " cells, not " + text));
    return *count;
}

ColumnRef ParseColumn(const std::string& text, std::size_t number) {
    ColumnRef column;
    // A leading quote makes a column name, matched against the header line, and an empty name is
    // refused. Otherwise the text must be a position counted from 1, such as 3.
    if (text.starts_with('"')) {
        const auto name = Unquoted(text);
        if (!name || name->empty())
            throw MapError(LineError(number, "bad column name " + text));
        column.header = *name;
        return column;
    }
    const auto position = SmallNumber(text);
    if (!position)
        throw MapError(LineError(number, "a column is a number or a quoted name: " + text));
    column.position = *position;
    if (column.position == 0)
        throw MapError(LineError(number, "columns count from 1"));
    return column;
}

// Where word stands in text outside double quotes (letter case ignored); npos when nowhere.
std::size_t FindOutsideQuotes(std::string_view text, std::string_view word) {
    // Each quote flips the quoted state. In "x when y" when 2 is "z", the first " when " lies
    // inside quotes and is passed over, and the second is found.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && StartsWithCaseBlind(text.substr(i), word))
            return i;
    }
    return std::string_view::npos;
}

// "COLUMN" or "COLUMN when COLUMN is "TEXT"".
FieldColumn ParseSource(std::size_t field, const std::string& text, std::size_t number) {
    // For 3 when "kind" is "sale", the column is 3. The condition "kind" is "sale" finds " is " at
    // 6, which gives whenColumn kind and whenText sale.
    FieldColumn mapped{field, {}, false, {}, {}};
    const std::size_t when = FindOutsideQuotes(text, " when ");
    if (when == std::string::npos) {
        mapped.column = ParseColumn(text, number);
        return mapped;
    }
    mapped.column = ParseColumn(Trim(text.substr(0, when)), number);
    const std::string condition = Trim(text.substr(when + 6));
    const std::size_t is = FindOutsideQuotes(condition, " is ");
    const auto value =
        is == std::string::npos ? std::nullopt : Unquoted(Trim(condition.substr(is + 4)));
    if (!value)
        throw MapError(LineError(number, "a condition reads COLUMN is \"TEXT\": " + condition));
    mapped.conditional = true;
    mapped.whenColumn = ParseColumn(Trim(condition.substr(0, is)), number);
    mapped.whenText = *value;
    return mapped;
}

// The line "record KIND", "header yes|no" or "cells N [to M]".
void ParseStatement(ImportMap& map, bool& headerSaid, const std::string& line, std::size_t number) {
    // The first word before a space picks the statement; the rest, trimmed, is its value, and it
    // is empty when there is none.
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : Trim(line.substr(blank));
    if (EqualsCaseBlind(word, "record")) {
        // A second record line is refused, so the fields always belong to the first kind.
        if (map.kind != nullptr)
            throw MapError(LineError(number, "a second record line"));
        map.kind = FindRecordKind(value);
        if (map.kind == nullptr)
            throw MapError(LineError(number, "unknown record kind " + value));
    } else if (EqualsCaseBlind(word, "header") &&
               (EqualsCaseBlind(value, "yes") || EqualsCaseBlind(value, "no"))) {
        map.hasHeader = EqualsCaseBlind(value, "yes");
        headerSaid = true;
    } else if (EqualsCaseBlind(word, "cells") && map.maxCells == 0) {
        // "cells 3" gives 3 to 3, and "cells 2 to 5" gives 2 to 5. Without " to ", substr(0, npos)
        // takes the whole value.
        const std::size_t to = FindCaseBlind(value, " to ");
        map.minCells = CellCount(Trim(value.substr(0, to)), number);
        map.maxCells =
            to == std::string::npos ? map.minCells : CellCount(Trim(value.substr(to + 4)), number);
        if (map.maxCells < map.minCells)
            throw MapError(LineError(number, "fewer cells at most than at least: " + value));
    } else {
        // Also reached for a header value other than yes or no, and for a second cells line, since
        // maxCells is no longer 0 then.
        throw MapError(LineError(number, "not understood: " + line));
    }
}

void CheckColumn(const ImportMap& map, const ColumnRef& column) {
    // An empty header marks a position column. A position equal to maxCells is the last cell and
    // passes.
    if (!column.header.empty() && !map.hasHeader)
        throw MapError("a named column needs a header line: " + Quoted(column.header));
    if (column.position > map.maxCells)
        throw MapError("column " + std::to_string(column.position) + " lies past the " +
                       std::to_string(map.maxCells) + " cells of a row");
}

} // namespace

ImportMap ParseImportMap(std::string_view text) {
    ImportMap map;
    bool headerSaid = false;
    // Error numbers count from 1 over the split lines, including blank and comment lines.
    const std::vector<std::string> lines = Split(text, "\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const std::string line = Trim(lines[i]);
        if (line.empty() || line.starts_with('#'))
            continue;
        // Any line holding '=' is a field line, so a statement line must hold none.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            ParseStatement(map, headerSaid, line, number);
            continue;
        }
        if (map.kind == nullptr)
            throw MapError(LineError(number, "fields come after the record line"));
        const std::string fieldName = Trim(line.substr(0, equals));
        const int field = map.kind->FieldIndex(fieldName);
        if (field < 0)
            throw MapError(LineError(number, "a " + std::string(map.kind->name) + " has no field " +
                                                 fieldName));
        if (map.kind->fields[static_cast<std::size_t>(field)].rule == FieldRule::LineValue)
            throw MapError(LineError(number, "the import works out " + fieldName + " itself"));
        for (const FieldColumn& known : map.columns)
            if (known.field == static_cast<std::size_t>(field))
                throw MapError(LineError(number, "field " + fieldName + " mapped twice"));
        map.columns.push_back(
            ParseSource(static_cast<std::size_t>(field), Trim(line.substr(equals + 1)), number));
    }
    // These checks come after the loop, so header and cells may be stated anywhere; the column
    // checks below need both.
    if (map.kind == nullptr)
        throw MapError("the map names no record kind");
    if (!headerSaid)
        throw MapError("the map does not say whether the data has a header line");
    if (map.maxCells == 0)
        throw MapError("the map does not say how many cells a row has");
    for (const FieldColumn& mapped : map.columns) {
        CheckColumn(map, mapped.column);
        if (mapped.conditional)
            CheckColumn(map, mapped.whenColumn);
    }
    return map;
}

const ImportMap* BuiltInMap(std::string_view name) {
    // Both maps are parsed on the first call, whichever name is asked for.
    static const ImportMap account = ParseImportMap(kAccountMap);
    static const ImportMap build = ParseImportMap(kBuildMap);
    // Names match case-blind, so ":/account" finds the account map.
    if (EqualsCaseBlind(name, ":/Account"))
        return &account;
    if (EqualsCaseBlind(name, ":/Build"))
        return &build;
    return nullptr;
}

} // namespace kv::standin
