#include "korvane_standin/Importer.h"

#include <map>
#include <optional>

#include "korvane_standin/Decimal.h"
#include "korvane_standin/DocumentRules.h"
#include "korvane_standin/NoCase.h"
#include "platform/Text.h"

namespace kv::standin {
namespace {

// The parts of the text between separators, as views into it; an empty text is one empty part.
void SplitInto(std::string_view text, char separator, std::vector<std::string_view>& parts) {
    parts.clear();
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The lines of the data, each without its line end; views into data.
std::vector<std::string_view> DataLines(std::string_view data) {
    std::vector<std::string_view> lines;
    SplitInto(data, '\n', lines);
    for (std::string_view& line : lines)
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    return lines;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string LinePrefix(std::size_t number) {
    return "Line " + std::to_string(number) + ": ";
}

// Where a mapped field finds its cell in a row (cells counted from 0).
struct FieldCell {
    std::size_t field;
    std::size_t cell;
    bool conditional;
    std::size_t whenCell;
    std::string whenText;
};

// The cell a column names: its position, or the one header cell of its name.
std::optional<std::size_t> ResolveColumn(const ImportMap& map, const ColumnRef& column,
                                         const std::vector<std::string>& header,
                                         std::vector<std::string>& problems) {
    if (column.position > 0)
        return column.position - 1;
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (EqualsCaseBlind(Trim(header[i]), column.header))
            found.push_back(i);
    const std::string name = Quoted(column.header);
    if (found.empty())
        problems.push_back(LinePrefix(1) + "the header has no column " + name);
    else if (found.size() > 1)
        problems.push_back(LinePrefix(1) + "the header has the column " + name +
                           " more than once; the map must name such columns by position");
    else if (found.front() >= map.maxCells)
        problems.push_back(LinePrefix(1) + "the header's column " + name + " lies past the " +
                           std::to_string(map.maxCells) + " cells of a row");
    else
        return found.front();
    return std::nullopt;
}

std::optional<std::vector<FieldCell>> ResolveColumns(const ImportMap& map,
                                                     const std::vector<std::string>& header,
                                                     std::vector<std::string>& problems) {
    std::vector<FieldCell> cells;
    for (const FieldColumn& mapped : map.columns) {
        const auto cell = ResolveColumn(map, mapped.column, header, problems);
        const auto when =
            mapped.conditional ? ResolveColumn(map, mapped.whenColumn, header, problems) : cell;
        if (cell && when)
            cells.push_back({mapped.field, *cell, mapped.conditional, *when, mapped.whenText});
    }
    if (!problems.empty())
        return std::nullopt;
    return cells;
}

struct Balance {
    std::size_t firstLine = 0;
    std::string label;
    std::int64_t cents = 0;
    bool tooLarge = false;
};

// One import's rows, checked and stored one by one inside the caller's transaction.
class RowImport {
  public:
    RowImport(Database& document, const ImportMap& map, std::vector<std::string> header,
              std::vector<FieldCell> cells)
        : kind_(*map.kind), map_(map), header_(std::move(header)), cells_(std::move(cells)),
          rules_(document), insert_(document.Handle(), InsertSql()) {}

    void Row(std::size_t number, std::string_view line, ImportOutcome& outcome);
    void CheckBalances(ImportOutcome& outcome) const;

  private:
    std::string InsertSql() const;
    // "Line 3, column 4 (Amt): ", the heading only when the file has one there.
    std::string Where(std::size_t number, std::size_t cell) const;
    std::size_t FieldIndex(std::string_view name) const {
        return static_cast<std::size_t>(kind_.FieldIndex(name));
    }
    void CheckRow(std::size_t number, std::vector<std::string>& problems);
    void WorkOutLineValue(std::size_t number, std::vector<std::string>& problems);
    void AddToBalance(std::size_t number);

    const RecordKind& kind_;
    const ImportMap& map_;
    std::vector<std::string> header_;
    std::vector<FieldCell> cells_;
    DocumentRules rules_;
    Statement insert_;
    std::vector<std::string_view> row_;   // the cells of the row in hand
    std::vector<std::string_view> texts_; // the cell each field read in it
    std::vector<std::size_t> columns_;    // and where it stood; none for a field left out
    std::vector<StoredValue> values_;     // what the document keeps of them
    std::map<std::string, Balance> balances_;
    std::vector<const Balance*> entries_; // in the order the rows start them
};

std::string RowImport::InsertSql() const {
    std::string names, slots;
    for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
        names += (i == 0 ? "" : ", ") + kind_.fields[i].name;
        slots += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + std::string(kind_.table) + " (" + names + ") VALUES (" + slots + ")";
}

std::string RowImport::Where(std::size_t number, std::size_t cell) const {
    std::string where = "Line " + std::to_string(number) + ", column " + std::to_string(cell + 1);
    if (cell < header_.size() && !Trim(header_[cell]).empty())
        where += " (" + Trim(header_[cell]) + ")";
    return where + ": ";
}

void RowImport::Row(std::size_t number, std::string_view line, ImportOutcome& outcome) {
    SplitInto(line, '\t', row_);
    const std::vector<std::string_view>& row = row_;
    if (row.size() < map_.minCells || row.size() > map_.maxCells) {
        const std::string wanted =
            std::to_string(map_.minCells) +
            (map_.maxCells > map_.minCells ? " to " + std::to_string(map_.maxCells) : "");
        outcome.problems.push_back(LinePrefix(number) + "the row has " +
                                   std::to_string(row.size()) + " cells where the map reads " +
                                   wanted + ": " + Quoted(ReplaceAll(line, "\t", "\\t")));
        return;
    }
    const std::size_t noColumn = map_.maxCells;
    texts_.assign(kind_.fields.size(), std::string_view());
    columns_.assign(kind_.fields.size(), noColumn);
    values_.assign(kind_.fields.size(), std::monostate{});
    std::vector<bool> read(row.size(), false);
    for (const FieldCell& mapped : cells_) {
        if (mapped.conditional && (mapped.whenCell >= row.size() ||
                                   !EqualsCaseBlind(row[mapped.whenCell], mapped.whenText)))
            continue;
        if (mapped.cell < row.size()) {
            texts_[mapped.field] = row[mapped.cell];
            read[mapped.cell] = true;
        }
        columns_[mapped.field] = mapped.cell;
    }
    std::vector<std::string> problems;
    for (std::size_t cell = 0; cell < row.size(); ++cell)
        if (!read[cell] && !row[cell].empty())
            problems.push_back(Where(number, cell) + "no field reads this cell, yet it holds " +
                               Quoted(row[cell]));
    for (std::size_t f = 0; f < kind_.fields.size(); ++f)
        if (columns_[f] != noColumn)
            if (auto problem = rules_.CheckCell(kind_, kind_.fields[f], texts_[f], values_[f]))
                problems.push_back(Where(number, columns_[f]) + *problem);
    if (problems.empty())
        CheckRow(number, problems);
    AddToBalance(number);
    if (!problems.empty()) {
        outcome.problems.insert(outcome.problems.end(), problems.begin(), problems.end());
        return;
    }
    for (std::size_t f = 0; f < kind_.fields.size(); ++f)
        Bind(insert_, static_cast<int>(f + 1), values_[f]);
    insert_.Run();
    rules_.Stored(kind_, values_);
    ++outcome.rows;
}

// A stock line's value: its quantity times its unit value, rounded once to cents.
void RowImport::WorkOutLineValue(std::size_t number, std::vector<std::string>& problems) {
    if (kind_.quantityField.empty())
        return;
    const std::size_t unitValue = FieldIndex(kind_.unitValueField);
    const auto quantity = ParseDecimal(texts_[FieldIndex(kind_.quantityField)]);
    const auto unit = ParseDecimal(texts_[unitValue]);
    if (!quantity || !unit)
        return; // a map that leaves either out
    const std::optional<std::int64_t> value = CentsOfProduct(*quantity, *unit);
    if (!value) {
        problems.push_back(Where(number, columns_[unitValue]) +
                           "the quantity times the unit value is too large");
        return;
    }
    for (std::size_t f = 0; f < kind_.fields.size(); ++f)
        if (kind_.fields[f].rule == FieldRule::LineValue)
            values_[f] = value.value();
}

// The rules of a whole row, once each of its cells has passed.
void RowImport::CheckRow(std::size_t number, std::vector<std::string>& problems) {
    WorkOutLineValue(number, problems);
    if (kind_.distinct.size() == 2) {
        const std::size_t first = FieldIndex(kind_.distinct[0]);
        const std::size_t second = FieldIndex(kind_.distinct[1]);
        if (columns_[second] != map_.maxCells && !texts_[second].empty() &&
            EqualsNoCase(texts_[first], texts_[second]))
            problems.push_back(Where(number, columns_[second]) + kind_.fields[second].name + " " +
                               Quoted(texts_[second]) + " is the " + kind_.fields[first].name +
                               " itself");
    }
    if (!kind_.uniqueTogether.empty() && problems.empty())
        if (auto problem = rules_.CheckUnique(kind_, values_))
            problems.push_back(Where(number, columns_[FieldIndex(kind_.uniqueTogether.back())]) +
                               *problem);
}

void RowImport::AddToBalance(std::size_t number) {
    if (kind_.balanceGroup.empty())
        return;
    // Keyed as the document keeps the rows apart: a field the map left out is
    // NULL there, which is not the empty text. No cell holds a TAB or a line end.
    std::string key;
    for (std::string_view name : kind_.balanceGroup) {
        const auto* text = std::get_if<std::string>(&values_[FieldIndex(name)]);
        key += text != nullptr ? NoCaseKey(*text) : "\n";
        key += '\t';
    }
    auto [entry, added] = balances_.try_emplace(key);
    if (added) {
        // Named only once, by the row that starts it: most rows join a journal.
        std::string label;
        for (std::string_view name : kind_.balanceGroup)
            label += (label.empty() ? "" : " ") + Quoted(texts_[FieldIndex(name)]);
        entry->second = {number, std::move(label), 0, false};
        entries_.push_back(&entry->second);
    }
    const auto* cents = std::get_if<std::int64_t>(&values_[FieldIndex(kind_.balanceField)]);
    if (cents != nullptr &&
        __builtin_add_overflow(entry->second.cents, *cents, &entry->second.cents))
        entry->second.tooLarge = true;
}

void RowImport::CheckBalances(ImportOutcome& outcome) const {
    for (const Balance* balance : entries_) {
        if (balance->cents == 0 && !balance->tooLarge)
            continue;
        const std::string how = balance->tooLarge ? "the amounts are too large to add up"
                                                  : "out by " + CentsText(balance->cents);
        outcome.problems.push_back(LinePrefix(balance->firstLine) + "the " +
                                   std::string(kind_.what) + "s of " + balance->label +
                                   " do not balance: " + how);
    }
}

} // namespace

ImportOutcome ImportRows(Database& document, const ImportMap& map, std::string_view data) {
    ImportOutcome outcome;
    const std::vector<std::string_view> lines = DataLines(data);
    std::size_t first = 0;
    std::vector<std::string> header;
    if (map.hasHeader) {
        if (!lines.empty())
            header = Split(lines[0], "\t");
        first = 1;
    }
    auto cells = ResolveColumns(map, header, outcome.problems);
    if (!cells)
        return outcome;

    Transaction transaction(document);
    RowImport rows(document, map, std::move(header), std::move(*cells));
    for (std::size_t index = first; index < lines.size(); ++index)
        if (!lines[index].empty())
            rows.Row(index + 1, lines[index], outcome);
    rows.CheckBalances(outcome);
    if (!outcome.problems.empty()) {
        outcome.rows = 0;
        return outcome; // the transaction rolls back
    }
    transaction.Commit();
    return outcome;
}

} // namespace kv::standin
